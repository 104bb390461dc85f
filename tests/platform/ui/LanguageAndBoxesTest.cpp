/*
 * Tests the language dispatcher and the message box helpers. Probe re-reads its translated text on
 * each LanguageChange event and counts those events, so the first test sees whether switching the
 * language retranslates an open form at once. The second test uses a ModalWatcher whose inspector
 * records the box's buttons and may click one, which drives showInformation, showWarning,
 * showError and askYesNo without a user.
 */
#include "ModalWatcher.h"

#include "LanguageDispatcher.h"
#include "MessageBoxes.h"
#include "ModuleApplication.h"

#include <QAbstractButton>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

class Probe : public QWidget {
public:
    // Initialised at construction, so it holds whatever translation is loaded when the form is
    // made.
    QString text = tr();
    int retranslations = 0;

    static QString tr() { return QCoreApplication::translate("Probe", "Olá"); }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            // Only a LanguageChange event refreshes the text and the counter; other change events
            // pass straight through to QWidget.
            text = tr();
            ++retranslations;
        }
        QWidget::changeEvent(event);
    }
};

TEST(LanguageDispatcher, SwitchesOpenFormsAtOnce)
{
    // Translations are loaded from this resource path.
    ui::LanguageDispatcher dispatcher({QStringLiteral(":/i18n/ui_tests")});
    Probe form;
    struct Step {
        int language;
        int active;
        QString text;
        bool changes;
    } steps[] = {
        {2, 2, QStringLiteral("Hola"), true},
        {3, 3, QStringLiteral("Hello"), true},
        {1, 1, QStringLiteral("Olá"), true},
        {3, 3, QStringLiteral("Hello"), true},
        {0, 1, QStringLiteral("Olá"), true},
        {4, 1, QStringLiteral("Olá"), false},
    };
    // Language 0 ends with 1 active and still retranslates, coming from 3; language 4 leaves 1
    // active and sends no event.
    for (const Step &step : steps) {
        const int before = form.retranslations;
        dispatcher.setActiveLanguage(step.language);
        EXPECT_EQ(dispatcher.activeLanguage(), step.active) << step.language;
        EXPECT_EQ(form.text, step.text) << step.language;   // no event loop turn needed
        EXPECT_EQ(form.retranslations > before, step.changes) << step.language;
    }
}

TEST(MessageBoxes, KindsButtonsAndCaption)
{
    ui::ModuleApplication module;
    module.setTitle(QStringLiteral("Demonstrativo"));
    QMessageBox::StandardButtons buttons;
    // While press is NoButton the inspector clicks nothing, and the watcher then closes the box
    // itself.
    QMessageBox::StandardButton press = QMessageBox::NoButton;
    ModalWatcher watcher([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // The buttons are read before any click, because the click closes the box.
        buttons = box->standardButtons();
        if (press != QMessageBox::NoButton)
            box->button(press)->click();
    });
    struct Case {
        std::function<void()> show;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {[] { ui::showInformation(QStringLiteral("i")); }, QMessageBox::Information, QMessageBox::Ok},
        {[] { ui::showWarning(QStringLiteral("w")); }, QMessageBox::Warning, QMessageBox::Ok},
        {[] { ui::showError(QStringLiteral("e")); }, QMessageBox::Critical, QMessageBox::Ok},
    };
    for (const Case &c : cases) {
        // Clearing first means each case must produce exactly one box of its own.
        watcher.clear();
        c.show();
        ASSERT_EQ(watcher.seen().size(), 1u);
        EXPECT_EQ(watcher.seen()[0].icon, c.icon);
        EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Demonstrativo"));
        EXPECT_EQ(buttons, c.buttons);
    }
    press = QMessageBox::Yes;
    EXPECT_TRUE(ui::askYesNo(QStringLiteral("q")));
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    press = QMessageBox::No;
    EXPECT_FALSE(ui::askYesNo(QStringLiteral("q")));
    press = QMessageBox::NoButton;   // closed without an answer
    EXPECT_FALSE(ui::askYesNo(QStringLiteral("q")));
}

} // namespace
