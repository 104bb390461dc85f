#pragma once
// The module's error dialog; its Translate is the module application's exception hook.
#include <QDialog>
#include <QString>

#include <exception>
#include <memory>

namespace Ui { class TF_Erro; }

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);
    ~TF_Erro() override;

    // Shows the error's message.
    void Translate(QObject *Sender, const std::exception &E);

    QString sMensagemTecnica;   // the raw message of the last error shown

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void SpeedButton1Click();

private:
    std::unique_ptr<Ui::TF_Erro> ui;
};

extern TF_Erro *F_Erro;
