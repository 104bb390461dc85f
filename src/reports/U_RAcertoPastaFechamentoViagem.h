#pragma once
// The trip-closing settlement statement window.
#include <QDialog>

#include <memory>

namespace Ui { class TF_RAcertoPastaFechamentoViagem; }

class TF_RAcertoPastaFechamentoViagem : public QDialog {
    Q_OBJECT
public:
    explicit TF_RAcertoPastaFechamentoViagem(QWidget *parent = nullptr);
    ~TF_RAcertoPastaFechamentoViagem() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::TF_RAcertoPastaFechamentoViagem> ui;
};

// The window of the latest call of the entry point, while it exists.
extern TF_RAcertoPastaFechamentoViagem *F_RAcertoPastaFechamentoViagem;
