/*
 * A maximised modal preview that wires its toolbar buttons, pop-up menu actions, page box and zoom
 * list to the report viewer. Each show clears m_executed and focuses the page box, and the box's
 * first OnEnter in that display has the viewer produce the pages. Page numbers flow both ways:
 * leaving the box or pressing Enter sends the typed number to gotoPage, and the viewer's
 * pageChanged writes the current page back. Viewer calls started from the print button and the
 * page box run inside ui::runGuarded, together with the widget that started them.
 */
#include "U_Preview.h"

#include "ui_U_Preview.h"

#include "ModuleApplication.h"
#include "report/NumberFormat.h"
#include "report/Report.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <stdexcept>

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TF_Preview>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->B_Imprime->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    // SpeedButton3 to SpeedButton6 are first, prior, next and last page.
    ui->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    ui->SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    ui->SpeedButton6->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));

    // The pop-up menu's shortcuts work anywhere in the window.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui->Imprime1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ui->Irparapgina1);
    PopupMenu1->addAction(ui->Zoom1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ui->Sair1);
    // A QAction's shortcut fires only through widgets it is added to, so the window itself carries
    // the menu's actions.
    addActions({ui->Imprime1, ui->Irparapgina1, ui->Zoom1, ui->Sair1});
    for (QAction *action : actions())
        action->setShortcutContext(Qt::WindowShortcut);

    connect(ui->B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    connect(ui->B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TF_Preview::SpeedButton3Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TF_Preview::SpeedButton4Click);
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &TF_Preview::SpeedButton5Click);
    connect(ui->SpeedButton6, &QToolButton::clicked, this, &TF_Preview::SpeedButton6Click);
    connect(ui->NumEdit1, &TNumEdit::OnEnter, this, &TF_Preview::NumEdit1Enter);
    connect(ui->NumEdit1, &TNumEdit::OnExit, this, &TF_Preview::NumEdit1Exit);
    connect(ui->NumEdit1, &TNumEdit::OnKeyDown, this, &TF_Preview::NumEdit1KeyDown);
    // activated comes only from a user's choice, not from setCurrentIndex.
    connect(ui->AdrockComboBox1, &QComboBox::activated, this, &TF_Preview::AdrockComboBox1Change);
    connect(ui->ppViewer1, &report::ReportViewer::pageChanged, this, &TF_Preview::ppViewer1PageChange);
    connect(ui->ppViewer1, &report::ReportViewer::statusChanged, this, &TF_Preview::ppViewer1StatusChange);
    connect(ui->Imprime1, &QAction::triggered, this, &TF_Preview::Imprime1Click);
    connect(ui->Irparapgina1, &QAction::triggered, this, &TF_Preview::Irparapgina1Click);
    connect(ui->Zoom1, &QAction::triggered, this, &TF_Preview::Zoom1Click);
    connect(ui->Sair1, &QAction::triggered, this, &TF_Preview::Sair1Click);
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::attachReport(report::Report &report)
{
    ui->ppViewer1->setReport(&report);
}

void TF_Preview::Execute(report::Report &report)
{
    attachReport(report);
    // The window is maximised before exec, which blocks until the window closes.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TF_Preview::FormShow()
{
    // Cleared on every show, so each display of the window produces the pages once.
    m_executed = false;
    // The viewer already starts at page width: select the entry without applying it.
    const QSignalBlocker blocker(ui->AdrockComboBox1);
    ui->AdrockComboBox1->setCurrentIndex(0);
    // This focus change is a fresh enter for the box, so OnEnter reaches NumEdit1Enter, which
    // produces the pages.
    ui->NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::B_ImprimeClick()
{
    ui::runGuarded(ui->B_Imprime, [this] { ui->ppViewer1->print(); });
}

void TF_Preview::SpeedButton3Click() { ui->ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ui->ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ui->ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ui->ppViewer1->lastPage(); }

void TF_Preview::NumEdit1Enter()
{
    // The pages are produced the first time the page box takes the focus in a display.
    if (m_executed)
        return;
    // The flag is set before the call, so a call that fails is not retried by the next enter in
    // this display.
    m_executed = true;
    ui::runGuarded(ui->NumEdit1, [this] { ui->ppViewer1->printToDevices(); });
}

void TF_Preview::goToTypedPage()
{
    ui::runGuarded(ui->NumEdit1, [this] {
        const double typed = ui->NumEdit1->Value();
        // The value is written as a number and read back as a whole one: "1,5" cannot be.
        if (typed != std::floor(typed) || std::abs(typed) > 2147483647.0)
            throw std::invalid_argument(
                QStringLiteral("'%1' não é um número inteiro válido").arg(report::defaultText(typed)).toStdString());
        ui->ppViewer1->gotoPage(int(typed));
    });
}

void TF_Preview::NumEdit1Exit()
{
    goToTypedPage();
}

void TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar *v = ui->ppViewer1->verticalScrollBar();
    QScrollBar *h = ui->ppViewer1->horizontalScrollBar();
    const int bottom = v->maximum(); // the scroll range less the client height
    // The keypad modifier is ignored, so Ctrl with the keypad's Home or End counts as Ctrl alone.
    const bool ctrlAlone = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // These keys scroll or page the viewer. QLineEdit still handles the same key afterwards, so
    // Home, End and the arrows also move the caret in the box.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToTypedPage();
        break;
    // Scrolls ten steps up; at the top of a page it goes to the prior page and shows its bottom.
    case Qt::Key_PageUp:
        if (v->value() != 0) {
            v->setValue(v->value() - 10 * v->singleStep());
        } else {
            ui->ppViewer1->priorPage();
            v->setValue(v->maximum());
        }
        break;
    case Qt::Key_PageDown:
        // Mirrors Page Up: at the bottom it goes to the next page and shows its top.
        if (v->value() != bottom) {
            v->setValue(v->value() + 10 * v->singleStep());
        } else {
            ui->ppViewer1->nextPage();
            v->setValue(0);
        }
        break;
    // Ctrl+Home and Ctrl+End change the page; Home and End alone scroll within the current one.
    case Qt::Key_Home:
        if (ctrlAlone)
            ui->ppViewer1->firstPage();
        else
            v->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrlAlone)
            ui->ppViewer1->lastPage();
        else
            v->setValue(bottom);
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::AdrockComboBox1Change()
{
    using Zoom = report::ReportViewer::ZoomSetting;
    const QString entry = ui->AdrockComboBox1->currentText();
    // Entries are recognised by their shown text, so the list's items must read exactly these; any
    // other entry of the form "N%" sets N percent.
    if (entry == QStringLiteral("Largura da Página")) {
        ui->ppViewer1->setZoomSetting(Zoom::PageWidth);
    } else if (entry == QStringLiteral("Página Inteira")) {
        ui->ppViewer1->setZoomSetting(Zoom::WholePage);
    } else if (entry == QStringLiteral("Tamanho Normal")) {
        ui->ppViewer1->setZoomPercentage(100);
    } else if (entry.endsWith(QLatin1Char('%'))) {
        ui->ppViewer1->setZoomPercentage(entry.chopped(1).toInt());
    }
    // Going back to the page box after a real focus loss counts as a fresh enter, but m_executed
    // keeps the pages from being produced again. Leaving the box for the list has already run
    // NumEdit1Exit and gotoPage.
    ui->NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange()
{
    // Keeps the box showing the viewer's page; setValue reselects the number while the box has the
    // focus.
    ui->NumEdit1->setValue(ui->ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange()
{
    ui->L_Status->setText(ui->ppViewer1->statusText());
}

void TF_Preview::Imprime1Click() { B_ImprimeClick(); }
void TF_Preview::Irparapgina1Click() { ui->NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Zoom1Click() { ui->AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Sair1Click() { B_SairClick(); }
