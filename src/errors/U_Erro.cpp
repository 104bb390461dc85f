/*
 * The error dialog: Translate keeps the exception's what() text, read as UTF-8, in
 * sMensagemTecnica, shows it in the memo and runs the dialog modally until SpeedButton1 accepts
 * it.
 */
#include "U_Erro.h"

#include "ui_U_Erro.h"

#include <QEvent>

TF_Erro *F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TF_Erro>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("F_Erro"));
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(QObject *, const std::exception &E)
{
    sMensagemTecnica = QString::fromUtf8(E.what());
    ui->Memo1->setPlainText(sMensagemTecnica);
    exec();
}

void TF_Erro::SpeedButton1Click()
{
    accept();
}

void TF_Erro::changeEvent(QEvent *event)
{
    // Re-applies the generated texts when the language changes.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
