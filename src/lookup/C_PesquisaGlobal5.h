#pragma once
// Search-and-pick dialog over a query handed over by a caller.
#include <QDialog>

class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
