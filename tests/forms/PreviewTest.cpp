/*
 * Drives the preview form as a user would. SetUp attaches a three-row report, shows and activates
 * the window, and waits for the page box to take the focus, so every test starts on page 1 at
 * page-width zoom. Each test then reaches the form's controls by object name through f(). The runs
 * counter goes up each time the report's beforePrint fires, which lets a test tell the page box
 * regaining the focus apart from the report being produced again. Errors that the form raises are
 * caught through a ModuleApplication exception hook instead of being shown.
 */
#include "FormsTestSupport.h"

#include "U_Preview.h"
#include "NumEdit.h"
#include "report/ReportViewer.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "report/Report.h"
#include "ModuleApplication.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three rows on A4 portrait, one per page, read through a plain item model.
class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formstest::ensureApplication();
        model.setHorizontalHeaderLabels({"NOME"});
        for (const char *name : {"Primeira", "Segunda", "Terceira"})
            model.appendRow(new QStandardItem(QString(name)));
        report.setModel(&model);
        // A detail height of 200 leaves room for one row per page, which is what gives the three
        // pages the tests count on.
        report.detail().setHeight(200);
        report.detail().add<report::DBText>("nome", QRectF(0, 0, 80, 5), "NOME");
        // Counts each production of the report; the first test expects exactly one after the form
        // opens and no more when the page box gets the focus back.
        report.beforePrint = [this] { ++runs; };

        preview = std::make_unique<TF_Preview>();
        // The report is attached only after its model and bands are set; the first test shows that
        // production has already happened once the page box holds the focus.
        preview->attachReport(report);
        preview->resize(900, 700);
        preview->show();
        // Focus changes only reach widgets of an active window, so the window is activated and
        // waited on; a failed ASSERT here stops the test before any check runs.
        QApplication::setActiveWindow(preview.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        // QTRY_VERIFY keeps running the event loop until the page box has the focus, which is the
        // moment the report is expected to have run once.
        QTRY_VERIFY(f().NumEdit1->hasFocus());
    }

    // The form's controls, by their names.
    struct Controls
    {
        TNumEdit *NumEdit1;
        QComboBox *AdrockComboBox1;
        QLabel *L_Status;
        QToolButton *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
        report::ReportViewer *ppViewer1;
    };
    // Looks the controls up afresh on every call, so a control that is not found under its object
    // name shows up as a null pointer in that field, not as a failure here.
    Controls f()
    {
        auto *w = preview.get();
        return {w->findChild<TNumEdit *>("NumEdit1"),        w->findChild<QComboBox *>("AdrockComboBox1"),
                w->findChild<QLabel *>("L_Status"),          w->findChild<QToolButton *>("SpeedButton3"),
                w->findChild<QToolButton *>("SpeedButton4"), w->findChild<QToolButton *>("SpeedButton5"),
                w->findChild<QToolButton *>("SpeedButton6"), w->findChild<report::ReportViewer *>("ppViewer1")};
    }
    // Dereferenced without a check, so every test that uses it needs a ppViewer1 child.
    report::ReportViewer &viewer() { return *f().ppViewer1; }
    // Keys go to the page box, which is where the form handles the scrolling and paging keys.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(f().NumEdit1, Qt::Key(k), m); }

    // Declared in this order so that destruction runs preview first, then report, then model: the
    // form never outlives the report it shows, nor the report the model it reads.
    QStandardItemModel model;
    report::Report report;
    std::unique_ptr<TF_Preview> preview;
    int runs = 0;
};

TEST_F(PreviewTest, OpensOnTheFirstPageProducedOnceWhenThePageBoxTakesTheFocus)
{
    EXPECT_TRUE(preview->isExecuted());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(f().NumEdit1->text(), "1");
    EXPECT_EQ(f().L_Status->text(), "Página 1 de 3");
    EXPECT_EQ(f().AdrockComboBox1->currentText(), "Largura da Página");
    EXPECT_EQ(viewer().zoomSetting(), report::ReportViewer::ZoomSetting::PageWidth);

    // Moving the focus away and back must not produce the report a second time, so runs stays at
    // 1.
    f().AdrockComboBox1->setFocus();
    f().NumEdit1->setFocus();
    EXPECT_EQ(runs, 1);
}

TEST_F(PreviewTest, NavigationButtonsAndThePageBoxTurnPages)
{
    // SpeedButton5 is next page, 6 last, 4 previous and 3 first, matching their tooltips checked
    // below.
    f().SpeedButton5->click();
    EXPECT_EQ(viewer().absolutePageNo(), 2);
    EXPECT_EQ(f().NumEdit1->Value(), 2);
    f().SpeedButton6->click();
    EXPECT_EQ(viewer().absolutePageNo(), 3);
    EXPECT_EQ(f().L_Status->text(), "Página 3 de 3");
    f().SpeedButton4->click();
    EXPECT_EQ(viewer().absolutePageNo(), 2);
    f().SpeedButton3->click();
    EXPECT_EQ(viewer().absolutePageNo(), 1);

    // Selecting first makes the typed 3 replace the 1; without it the box would read 13.
    f().NumEdit1->selectAll();
    QTest::keyClicks(f().NumEdit1, "3");
    key(Qt::Key_Return);
    EXPECT_EQ(viewer().absolutePageNo(), 3);
    f().NumEdit1->setText("2");
    f().AdrockComboBox1->setFocus(); // leaving the box goes to its page too
    EXPECT_EQ(viewer().absolutePageNo(), 2);
}

TEST_F(PreviewTest, APageNumberThatIsNotWholeIsReportedAndThePageStays)
{
    // The hook collects each exception's text instead of showing it, so the test can read the
    // message.
    ui::ModuleApplication application;
    QStringList errors;
    application.setExceptionHook([&](QObject *, const std::exception &e) { errors.append(QString::fromUtf8(e.what())); });
    f().SpeedButton5->click();
    f().NumEdit1->setText("1,50"); // pasted: the box itself refuses the separator
    key(Qt::Key_Return);
    // The page reached with the button stays; 1,50 is not taken as a page number.
    EXPECT_EQ(viewer().absolutePageNo(), 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("'1,5'")) << errors.first().toStdString(); // the value written as a number
}

TEST_F(PreviewTest, AnErrorBoxTakingTheFocusDoesNotReportTheSamePageAgain)
{
    ui::ModuleApplication application;
    int errors = 0;
    QWidget errorBox;
    // Acts like a modal error box: activating another window takes the focus from the page box,
    // and activating the preview again hands it back, which is a leave and a re-entry of the page
    // box.
    application.setExceptionHook([&](QObject *, const std::exception &) {
        ++errors;
        // The error box is a window of its own: the page box loses the focus to it and gets it back.
        errorBox.show();
        QApplication::setActiveWindow(&errorBox);
        QCoreApplication::processEvents();
        errorBox.hide();
        QApplication::setActiveWindow(preview.get());
        QCoreApplication::processEvents();
    });
    f().NumEdit1->setText("1,5");
    key(Qt::Key_Return);
    // Only one error: getting the focus back does not run the page check again.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(f().NumEdit1->hasFocus());
    EXPECT_EQ(f().NumEdit1->text(), "1,5"); // coming back is no new enter: the text stays as typed
}

TEST_F(PreviewTest, ControlsCarryTheirCaptionsHintsEntriesAndShortcuts)
{
    const std::pair<const char *, const char *> hints[] = {
        {"B_Sair", "Fechar a janela"},          {"B_Imprime", "Imprimir o relatório"},
        {"SpeedButton3", "Primeira página"},    {"SpeedButton4", "Página anterior"},
        {"NumEdit1", "Ir para a página ..."},   {"SpeedButton5", "Próxima página"},
        {"SpeedButton6", "Última página"},      {"AdrockComboBox1", "Zoom"},
    };
    // ASSERT_NE stops at a control missing under its name before its pointer is used.
    for (const auto &[name, hint] : hints) {
        auto *control = preview->findChild<QWidget *>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->toolTip(), QString(hint)) << name;
    }
    EXPECT_EQ(preview->windowTitle(), "Visualização");
    EXPECT_EQ(preview->findChild<QToolButton *>("B_Sair")->text(), "&Sair");
    EXPECT_EQ(preview->findChild<QToolButton *>("B_Imprime")->text(), "&Imprime");

    QStringList entries;
    for (int i = 0; i < f().AdrockComboBox1->count(); ++i)
        entries.append(f().AdrockComboBox1->itemText(i));
    EXPECT_EQ(entries, QStringList({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                                    "75%", "100%", "150%"}));
    // The list is not editable, so only the nine listed zoom entries can be chosen.
    EXPECT_FALSE(f().AdrockComboBox1->isEditable());

    QStringList menu;
    // Separators are written as "-" and the other actions as caption plus shortcut, so one list
    // comparison covers the menu's order, captions and keys.
    for (QAction *action : preview->popupMenu()->actions())
        menu.append(action->isSeparator() ? "-" : action->text() + " " + action->shortcut().toString());
    EXPECT_EQ(menu, QStringList({"Imprime Ctrl+P", "-", "Ir para página ... Ctrl+G", "Zoom Ctrl+Z", "-", "Sair Esc"}));

    EXPECT_EQ(f().NumEdit1->Decimals(), 0);
    EXPECT_TRUE(f().NumEdit1->ShowSeparator());
    EXPECT_EQ(f().NumEdit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(f().NumEdit1->font().bold());
}

TEST_F(PreviewTest, ZoomListSetsTheViewerZoomAndGivesTheFocusBack)
{
    // setCurrentText does not emit activated, the signal a user's choice sends, so the lambda
    // emits it by hand after moving the focus to the list.
    auto choose = [this](const QString &entry) {
        f().AdrockComboBox1->setFocus();
        f().AdrockComboBox1->setCurrentText(entry);
        emit f().AdrockComboBox1->activated(f().AdrockComboBox1->currentIndex());
    };
    choose("Tamanho Normal");
    EXPECT_EQ(viewer().zoomPercentage(), 100);
    // After a zoom choice the form hands the focus back to the page box.
    EXPECT_TRUE(f().NumEdit1->hasFocus());
    choose("50%");
    EXPECT_EQ(viewer().zoomPercentage(), 50);
    choose("100%");
    EXPECT_EQ(viewer().zoomPercentage(), 100);
    choose("Página Inteira");
    EXPECT_EQ(viewer().zoomSetting(), report::ReportViewer::ZoomSetting::WholePage);
    // At whole-page zoom there is nothing to scroll vertically; the count shows that choosing
    // entries adds none to the list.
    EXPECT_EQ(viewer().verticalScrollBar()->maximum(), 0); // the whole page fits
    EXPECT_EQ(f().AdrockComboBox1->count(), 9);
}

TEST_F(PreviewTest, PageBoxKeysScrollAndTurnPages)
{
    QScrollBar *v = viewer().verticalScrollBar();
    // Positions are counted in single steps. The assertion makes sure the page is tall enough for
    // PageDown's ten steps plus one Down without reaching the bottom.
    const int step = v->singleStep();
    const int bottom = v->maximum();
    ASSERT_GT(bottom, 20 * step); // page width zoom: the page is taller than the window

    // PageDown scrolls ten single steps, and Down scrolls one.
    key(Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 10 * step);
    key(Qt::Key_Down);
    EXPECT_EQ(v->value(), 11 * step);
    key(Qt::Key_Up);
    key(Qt::Key_PageUp);
    EXPECT_EQ(v->value(), 0);
    key(Qt::Key_PageUp); // first page, top: stays on page 1 at its bottom
    EXPECT_EQ(viewer().absolutePageNo(), 1);
    EXPECT_EQ(v->value(), bottom);
    key(Qt::Key_PageDown); // at the bottom: next page, top
    EXPECT_EQ(viewer().absolutePageNo(), 2);
    EXPECT_EQ(v->value(), 0);
    key(Qt::Key_PageUp); // at the top: previous page, bottom
    EXPECT_EQ(viewer().absolutePageNo(), 1);
    EXPECT_EQ(v->value(), bottom);

    key(Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier); // not Ctrl alone: bottom of this page
    EXPECT_EQ(viewer().absolutePageNo(), 1);
    EXPECT_EQ(v->value(), bottom);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer().absolutePageNo(), 3);
    key(Qt::Key_PageDown); // last page at its bottom: next page asked for, scroll back to 0
    // There is no page after the last, so the page stays at 3 while the scroll still returns to
    // the top.
    EXPECT_EQ(viewer().absolutePageNo(), 3);
    EXPECT_EQ(v->value(), 0);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer().absolutePageNo(), 1);

    QScrollBar *h = viewer().horizontalScrollBar();
    // At 150% the page is wider than the view, so the horizontal bar has room to move one step
    // each way.
    viewer().setZoomPercentage(150);
    const int start = h->value();
    key(Qt::Key_Right);
    EXPECT_EQ(h->value(), start + h->singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(h->value(), start);
}

TEST_F(PreviewTest, PopupMenuShortcutsWorkAnywhereInTheWindow)
{
    // Keys are sent to the window, not to a control, so they only work as window-wide shortcuts of
    // the popup menu's actions.
    QTest::keyClick(preview.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f().AdrockComboBox1->hasFocus());
    QTest::keyClick(preview.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(f().NumEdit1->hasFocus());
    QTest::keyClick(preview.get(), Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

} // namespace
