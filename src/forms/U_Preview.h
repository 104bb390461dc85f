#pragma once

#include <QDialog>
#include <memory>

class QMenu;

namespace report {
class Report;
}
namespace Ui {
class TF_Preview;
}

// The module's on-screen preview of a report: a maximised modal window around the report
// viewer, with printing, page navigation, a page box and a zoom list.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report (its device already set to "Screen") and shows the window modally.
    void Execute(report::Report &report);
    void attachReport(report::Report &report);
    bool isExecuted() const { return m_executed; }
    QMenu *popupMenu() const { return PopupMenu1; }

public slots:
    void FormShow();
    void B_SairClick();
    void B_ImprimeClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void AdrockComboBox1Change();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void goToTypedPage();

    std::unique_ptr<Ui::TF_Preview> ui;
    QMenu *PopupMenu1;
    bool m_executed = false;
};
