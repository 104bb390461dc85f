#pragma once
// Search-and-pick dialog over a query handed over by a caller.
#include <QDialog>

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
