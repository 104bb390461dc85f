/*
 * Dialog built from its generated form. The exit button closes it, and a language change
 * retranslates its texts before the base class sees the event. The destructor clears the global
 * pointer only while it still points at this window, so a newer window stays registered.
 */
#include "U_RAcertoPastaFechamentoViagem.h"

#include "ui_U_RAcertoPastaFechamentoViagem.h"

#include <QEvent>

TF_RAcertoPastaFechamentoViagem *F_RAcertoPastaFechamentoViagem = nullptr;

TF_RAcertoPastaFechamentoViagem::TF_RAcertoPastaFechamentoViagem(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TF_RAcertoPastaFechamentoViagem>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("F_RAcertoPastaFechamentoViagem"));
    connect(ui->B_Sair, &QPushButton::clicked, this, &QDialog::close);
}

TF_RAcertoPastaFechamentoViagem::~TF_RAcertoPastaFechamentoViagem()
{
    if (F_RAcertoPastaFechamentoViagem == this)
        F_RAcertoPastaFechamentoViagem = nullptr;
}

void TF_RAcertoPastaFechamentoViagem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
