// The real libfechamento_viagem.so, loaded with dlopen and driven through its entry points as
// the host drives it, on the embedded server.
#include "TestDatabase.h"

#include "ModalWatcher.h"
#include "PluginLibrary.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QString kWindow = QStringLiteral("TF_RAcertoPastaFechamentoViagem");
const QString kPortugueseCaption = QStringLiteral("Demonstrativo Fechamento Viagem");
const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

KadroHostHandle handleFor(const QString &connectionName)
{
    KadroHostHandle handle{KADRO_HOST_HANDLE_MAGIC, KADRO_HOST_HANDLE_VERSION, {}};
    const QByteArray name = connectionName.toUtf8();
    std::memcpy(handle.connectionName, name.constData(), size_t(name.size()));
    return handle;
}

int settlementWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += QString::fromLatin1(w->metaObject()->className()) == kWindow;
    return count;
}

class LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestDatabase::home();
    }

    // Each test gets a new database with a session for company 1 and a freshly loaded library. The
    // DELETE empties the hand-over table, so dbSync reads only the rows the test adds itself.
    void SetUp() override
    {
        host = std::make_unique<TestDatabase>();
        host->setUpSession(1);
        host->raw(QStringLiteral("DELETE FROM \"KADRO.KADRO_SESSION\""));
        handle = handleFor(host->connectionName());
        // A failed load stops the test and reports the loader's error text.
        ASSERT_TRUE(plugin.load(QStringLiteral(KADRO_PLUGIN_PATH))) << plugin.errorString().toStdString();
    }

    void TearDown() override
    {
        // The library is unloaded before the database it was handed is dropped.
        plugin.unload();
        host.reset();
    }

    // Opens the window modally; the watcher closes whatever shows.
    std::vector<SeenModal> openModal()
    {
        // The watcher is created before the call so that it sees whatever the blocking modal call
        // shows.
        ModalWatcher watcher;
        plugin.openSettlementWindow(true);
        return watcher.seen();
    }

    std::unique_ptr<TestDatabase> host;
    // Rebuilt in each SetUp from the name of the new host connection.
    KadroHostHandle handle{};
    PluginLibrary plugin;
};

// A USER NAME row (n_value 1) and an optional LANGUAGE row (n_value 2) go in, then dbSync runs and
// the modal window's caption is checked. Only 1, 2 and 3 select a caption. Any other value, an
// empty value or a missing row falls back to the Portuguese one.
TEST_F(LibraryTest, DbSyncTakesTheHandOverAndSwitchesTheLanguage)
{
    struct Case {
        const char *language;   // null: no LANGUAGE row
        QString caption;
    } cases[] = {
        {"1", kPortugueseCaption},
        {"2", QStringLiteral("Demostrativo Cierre de Viaje")},
        {"3", QStringLiteral("Trip Closing Statement")},
        {"abc", kPortugueseCaption},
        {"", kPortugueseCaption},
        {"7", kPortugueseCaption},
        {nullptr, kPortugueseCaption},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language ? c.language : "no LANGUAGE row");
        host->addHandOver(QStringLiteral("*BDE*USER NAME"), QStringLiteral("kadro"), 1);
        if (c.language)
            host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QString::fromLatin1(c.language), 2);
        plugin.dbSync(&handle);
        EXPECT_EQ(plugin.lastError(), QString());
        // dbSync deletes the rows it read, so each iteration starts with an empty hand-over table.
        EXPECT_EQ(host->handOverRows(), 0);

        const auto seen = openModal();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].className, kWindow);
        EXPECT_EQ(seen[0].title, c.caption);
        EXPECT_EQ(settlementWindows(), 0);   // destroyed when it closed
    }
    // A second DBSync without new rows: back to Portuguese.
    host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    // The first call reads and deletes the LANGUAGE=3 row. The second finds no rows, and the
    // language goes back to the default rather than staying on 3.
    plugin.dbSync(&handle);
    plugin.dbSync(&handle);
    const auto seen = openModal();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, kPortugueseCaption);
    plugin.libExit();
    EXPECT_EQ(plugin.lastError(), QString());
}

// The error dialog is created when the library loads, before any language is known. It still takes
// its title from the language of a later dbSync.
TEST_F(LibraryTest, FormsCreatedAtLoadFollowTheLanguage)
{
    host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    plugin.dbSync(&handle);
    ModalWatcher watcher;
    // A null handle makes dbSync fail, and the failure is shown in that dialog.
    plugin.dbSync(nullptr);   // shows the error dialog, which exists since load
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].className, QStringLiteral("TF_Erro"));
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Mensaje"));
    plugin.libExit();
}

TEST_F(LibraryTest, ModalWindowRefusedWhenTheClocksAreMoreThanThreeHoursApart)
{
    plugin.dbSync(&handle);
    // The window is shown when the gap is at most three hours either way. +3h passes because the
    // later local read shrinks the gap. On the negative side the later read widens it, so -(3h -
    // 1s) is used instead of -3h.
    const qint64 h3 = 3 * 3600;
    struct Case {
        qint64 serverAhead;
        bool shown;
    } cases[] = {
        {h3 - 60, true}, {-(h3 - 60), true},
        {h3, true}, {-(h3 - 1), true},   // the workstation reads its clock a little later
        {h3 + 60, false}, {-(h3 + 60), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serverAhead);
        host->setServerClockOffset(c.serverAhead);
        // Both clocks are read within one second; start early in a second so that it stays.
        while (QTime::currentTime().msec() > 300)
            QThread::msleep(20);
        const auto seen = openModal();
        EXPECT_EQ(plugin.lastError(), QString());
        ASSERT_EQ(seen.size(), 1u);
        // A refusal shows only a warning box with kClockWarning, and lastError stays empty.
        if (c.shown) {
            EXPECT_EQ(seen[0].className, kWindow);
        } else {
            EXPECT_EQ(seen[0].icon, QMessageBox::Warning);
            EXPECT_EQ(seen[0].text, kClockWarning);
        }
        // Whether shown or refused, no settlement window remains afterwards.
        EXPECT_EQ(settlementWindows(), 0);
    }
    plugin.libExit();
}

TEST_F(LibraryTest, NonModalWindowsSkipTheClockCheckAndLiveUntilUnload)
{
    plugin.dbSync(&handle);
    // Five days apart would fail the modal check, but the non-modal path must open anyway.
    host->setServerClockOffset(5 * 86400);
    ModalWatcher watcher;
    plugin.openSettlementWindow(false);
    plugin.openSettlementWindow(false);
    EXPECT_EQ(plugin.lastError(), QString());
    EXPECT_TRUE(watcher.seen().empty());
    // Each non-modal call creates its own window, and the second does not replace the first.
    EXPECT_EQ(settlementWindows(), 2);

    // Open windows switch their texts with the next DBSync's language.
    host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    plugin.dbSync(&handle);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (QString::fromLatin1(w->metaObject()->className()) == kWindow) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Trip Closing Statement"));
        }
    }
    // libExit leaves the open non-modal windows in place; only unload destroys them.
    plugin.libExit();
    EXPECT_EQ(settlementWindows(), 2);
    plugin.unload();
    EXPECT_EQ(settlementWindows(), 0);
}

TEST_F(LibraryTest, LibExitRightAfterLoadAndALaterLoadWorks)
{
    // libExit is called straight after load, with no dbSync before it.
    plugin.libExit();
    EXPECT_EQ(plugin.lastError(), QString());
    {
        ModalWatcher watcher;
        plugin.dbSync(&handle);   // unsupported after LibExit, but no crash and no lost error
        EXPECT_FALSE(plugin.lastError().isEmpty());
        ASSERT_EQ(watcher.seen().size(), 1u);
        EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
        // The critical box shows exactly the text stored as lastError.
        EXPECT_EQ(watcher.seen()[0].text, plugin.lastError());
    }
    plugin.unload();

    // The library loads again after unload and works from a fresh state: the new dbSync's language
    // applies.
    ASSERT_TRUE(plugin.load(QStringLiteral(KADRO_PLUGIN_PATH)));
    host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    plugin.dbSync(&handle);
    const auto seen = openModal();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Trip Closing Statement"));
    plugin.libExit();
}

TEST_F(LibraryTest, InvalidHandlesAreRefusedWithoutTouchingTheDatabase)
{
    // This row must survive every refused call and be taken only by the valid handle at the end.
    host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    KadroHostHandle wrongMagic = handle;
    wrongMagic.magic ^= 1;
    KadroHostHandle wrongVersion = handle;
    wrongVersion.version = 2;
    KadroHostHandle unterminated = handle;
    // Every byte of the name becomes 'x', so the array holds no zero terminator.
    std::memset(unterminated.connectionName, 'x', sizeof unterminated.connectionName);
    // A well-formed handle that names a connection the host does not have.
    const KadroHostHandle noSuchConnection = handleFor(QStringLiteral("nobody"));

    // These are refused and reported through the error dialog. The unknown connection is checked
    // separately, for lastError only.
    const KadroHostHandle *invalid[] = {nullptr, &wrongMagic, &wrongVersion, &unterminated};
    for (const KadroHostHandle *h : invalid) {
        QString shown;
        // Captures the Memo1 text when the dialog appears, because it is gone once the watcher has
        // closed it.
        ModalWatcher watcher([&](QWidget *w) {
            if (auto *memo = w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
                shown = memo->toPlainText();
        });
        plugin.dbSync(h);
        EXPECT_EQ(plugin.lastError(), QStringLiteral("Invalid database handle"));
        ASSERT_EQ(watcher.seen().size(), 1u);   // through the exception hook: the error dialog
        EXPECT_EQ(watcher.seen()[0].className, QStringLiteral("TF_Erro"));
        EXPECT_EQ(shown, QStringLiteral("Invalid database handle"));
    }
    {
        ModalWatcher watcher;
        plugin.dbSync(&noSuchConnection);
        EXPECT_EQ(plugin.lastError(), QStringLiteral("Invalid database handle"));
    }
    // Still one row, so none of the refused calls reached the hand-over table. The valid handle
    // then consumes it.
    EXPECT_EQ(host->handOverRows(), 1);
    plugin.dbSync(&handle);
    EXPECT_EQ(plugin.lastError(), QString());
    EXPECT_EQ(host->handOverRows(), 0);
    plugin.libExit();
}

// Tests where the module connects by itself from the server settings file, without a dbSync.
class LibraryBeforeDbSyncTest : public LibraryTest {
protected:
    // Writes the database path and the given role password. Only the first call records the
    // original password in saved, so TearDown restores that value and not one written by a test.
    void setConnectionSettings(const QString &rolePassword)
    {
        kadro::server::ServerSettings settings;
        if (!saved)
            saved = settings.rolePassword();
        QSettings file(settings.filePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("connection/databaseName"), host->path());
        file.setValue(QStringLiteral("database/rolePassword"), rolePassword);
    }

    void TearDown() override
    {
        // Drops the connection group and puts the password back only if setConnectionSettings
        // saved one. The base TearDown then unloads and drops the database.
        kadro::server::ServerSettings settings;
        QSettings file(settings.filePath(), QSettings::IniFormat);
        file.remove(QStringLiteral("connection"));
        if (saved)
            file.setValue(QStringLiteral("database/rolePassword"), *saved);
        LibraryTest::TearDown();
    }

    std::optional<QString> saved;
};

TEST_F(LibraryBeforeDbSyncTest, TheModuleConnectsByItself)
{
    plugin.unload();   // the settings are read when the module starts
    // The current role password is written back unchanged, so only the connection settings differ.
    setConnectionSettings(*kadro::server::ServerSettings().rolePassword());
    ASSERT_TRUE(plugin.load(QStringLiteral(KADRO_PLUGIN_PATH)));
    const auto seen = openModal();
    EXPECT_EQ(plugin.lastError(), QString());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].className, kWindow);
    plugin.libExit();
}

// A wrong role password makes the module's own connection fail when the window opens. The failure
// goes to a plain critical QMessageBox, not TF_Erro, and its text is lastError.
TEST_F(LibraryBeforeDbSyncTest, AFailedConnectionGoesToTheDefaultErrorBox)
{
    plugin.unload();
    setConnectionSettings(QStringLiteral("not-the-password"));
    ASSERT_TRUE(plugin.load(QStringLiteral(KADRO_PLUGIN_PATH)));
    const auto seen = openModal();
    EXPECT_TRUE(plugin.lastError().startsWith(QStringLiteral("ORA-01979"))) << plugin.lastError().toStdString();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[0].text, plugin.lastError());
    plugin.libExit();
}

} // namespace
