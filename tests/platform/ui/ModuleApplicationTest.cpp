/*
 * Tests the module application layer. runGuarded sends each failure to a silent abort, an
 * exception hook or the default error box. ModuleApplication owns adopted objects and destroys
 * them. RegionalSettings turns dates and numbers into text, and Localizer picks an entry from an
 * ini file. A QApplication made at namespace scope exists before any test runs, and ModalWatcher
 * closes and records each modal box the code opens.
 */
#include "ModalWatcher.h"

#include "Abort.h"
#include "Localizer.h"
#include "ModuleApplication.h"
#include "RegionalSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// These sit at namespace scope so they outlive app, which keeps references to them.
int argc = 1;
char arg0[] = "ui_tests";
char *argv[] = {arg0, nullptr};
// Built during static initialisation, so the application exists before gtest runs any test that
// shows a box.
QApplication app(argc, argv);

struct HookCall {
    QObject *sender = nullptr;
    QString message;
};

TEST(ModuleApplicationGuard, RoutesEachKindOfFailure)
{
    ui::ModuleApplication module;
    ModalWatcher watcher;
    QObject sender;

    // Before a hook exists, errors go to the default error box; a silent abort shows nothing.
    EXPECT_FALSE(ui::runGuarded(&sender, [] { ui::abortSilently(); }));
    EXPECT_TRUE(watcher.seen().empty());
    // Without a hook the exception's text is shown unchanged in a Critical box.
    EXPECT_FALSE(ui::runGuarded(&sender, [] { throw std::runtime_error("ORA-00001: x"); }));
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("ORA-00001: x"));

    std::vector<HookCall> calls;
    // Once a hook is set it replaces the box: of the three runs below, only the thrown ui::Error
    // reaches it, and the silent abort does not.
    module.setExceptionHook([&](QObject *s, const std::exception &e) {
        calls.push_back({s, QString::fromUtf8(e.what())});
    });
    watcher.clear();
    // runGuarded returns true for the body that finishes and false for each body that throws.
    EXPECT_TRUE(ui::runGuarded(&sender, [] {}));
    EXPECT_FALSE(ui::runGuarded(&sender, [] { ui::abortSilently(); }));
    EXPECT_FALSE(ui::runGuarded(&sender, [] { throw ui::Error(QStringLiteral("Tipo de dado inválido!")); }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sender, &sender);
    EXPECT_EQ(calls[0].message, QStringLiteral("Tipo de dado inválido!"));
    EXPECT_TRUE(watcher.seen().empty());

    // A hook that fails itself must not let its error escape: both texts reach the default box.
    module.setExceptionHook([](QObject *, const std::exception &) { throw std::runtime_error("lost"); });
    EXPECT_FALSE(ui::runGuarded(&sender, [] { throw std::runtime_error("first"); }));
    ASSERT_EQ(watcher.seen().size(), 1u);
    // The two texts are joined by a newline in the single box.
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("first\nlost"));
}

TEST(ModuleApplicationOwnership, DestroysInCreationOrderAndForgetsObjectsDeletedElsewhere)
{
    std::vector<QString> destroyed;
    auto track = [&](QObject *o) {
        // The name is captured when connecting, so the lambda never reads the object while it is
        // being destroyed.
        QObject::connect(o, &QObject::destroyed, [&destroyed, name = o->objectName()] { destroyed.push_back(name); });
        return o;
    };
    auto make = [&](const char *name) {
        auto o = std::make_unique<QObject>();
        o->setObjectName(QString::fromLatin1(name));
        track(o.get());
        return o;
    };
    QObject *b = nullptr;
    {
        ui::ModuleApplication module;
        EXPECT_EQ(ui::ModuleApplication::current(), &module);
        module.adopt(make("a"));
        b = module.adopt(make("b"));
        QObject *c = module.adopt(make("c"));
        module.adopt(make("d"));
        // Deleting c from outside makes the module forget it, so the module will not destroy it
        // again.
        delete c;                       // e.g. a window that deleted itself
        EXPECT_FALSE(module.owns(c));
        // destroy deletes b at once, not when the module ends.
        module.destroy(b);
        EXPECT_FALSE(module.owns(b));
        EXPECT_EQ(destroyed, (std::vector<QString>{"c", "b"}));
        // Every call returns the same widget, which stays hidden.
        QWidget *hidden = module.mainWindow();
        EXPECT_EQ(module.mainWindow(), hidden);
        EXPECT_FALSE(hidden->isVisible());
    }
    // The remaining a and d are destroyed in creation order when the module leaves scope, and
    // current() goes back to null.
    EXPECT_EQ(destroyed, (std::vector<QString>{"c", "b", "a", "d"}));
    EXPECT_EQ(ui::ModuleApplication::current(), nullptr);
}

TEST(RegionalSettings, TextFormsOfDatesAndNumbers)
{
    ui::RegionalSettings settings;
    settings.setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(settings.dateToText(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    // A midnight time is left out, while any other time is appended with seconds.
    EXPECT_EQ(settings.dateTimeToText(QDateTime(QDate(2026, 3, 7), QTime(0, 0))), QStringLiteral("07/03/2026"));
    EXPECT_EQ(settings.dateTimeToText(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9))),
              QStringLiteral("07/03/2026 14:05:09"));
    EXPECT_EQ(settings.numberToText(42), QStringLiteral("42"));
    EXPECT_EQ(settings.numberToText(-1234.5), QStringLiteral("-1234,5"));
    // The double sum is slightly above 0.3, yet it prints as "0,3", so the text is rounded short
    // of the double's full digits.
    EXPECT_EQ(settings.numberToText(0.1 + 0.2), QStringLiteral("0,3"));

    double value = 0;
    // Surrounding blanks are trimmed; an empty text, a point separator, letters and two commas are
    // all refused.
    EXPECT_TRUE(settings.textToNumber(QStringLiteral(" 2,5 "), &value));
    EXPECT_DOUBLE_EQ(value, 2.5);
    for (const char *bad : {"", "2.5", "abc", "1,2,3"})
        EXPECT_FALSE(settings.textToNumber(QString::fromLatin1(bad), &value)) << bad;
}

TEST(Localizer, SelectsEntryOneOrTheLastOrNone)
{
    QTemporaryDir dir;
    auto write = [&](const QByteArray &content) {
        // Every case rewrites the same file with truncation, so each sees only its own content.
        const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    };
    struct Case {
        QByteArray content;
        bool active;
        QString entry;
        QString text;
    } cases[] = {
        {"[3082]\nNoData=Sin datos\n[1033]\nNoData=No data\n[1046]\nNoData=Sem dados\n", true, "1046", "Sem dados"},
        {"[1046]\nNoData=Sem dados\n", true, "1046", "Sem dados"},
        {"[1046]\nOther=x\n", true, "1046", "built-in"},
        {"; no entries\n", false, "", "built-in"},
    };
    // Three sections select "1046", the last one. A section without NoData is active but falls
    // back to the built-in text, and a file with no sections stays inactive with an empty entry
    // name.
    for (const Case &c : cases) {
        ui::Localizer localizer;
        localizer.loadFile(write(c.content), 1);
        EXPECT_EQ(localizer.isActive(), c.active) << c.content.constData();
        EXPECT_EQ(localizer.entryName(), c.entry) << c.content.constData();
        EXPECT_EQ(localizer.text(QStringLiteral("NoData"), QStringLiteral("built-in")), c.text);
    }
    ui::Localizer missing;
    // A missing file throws ui::Error and leaves the localizer inactive.
    EXPECT_THROW(missing.loadFile(dir.filePath(QStringLiteral("absent.ini")), 1), ui::Error);
    EXPECT_FALSE(missing.isActive());
}

} // namespace
