// kadro-host open as a user runs it: a real process on an embedded database.
#include "server/DemoDatabase.h"
#include "server/Server.h"
#include "server/ServerSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Outcome of one host run. exitCode stays -1 when the run timed out and was killed, and becomes -2
// when the process crashed, so neither can be taken for a real exit code.
struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class HostTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The XDG variables send config and data into the temporary
    // directory; host processes started later inherit this environment, so the settings read here
    // and the demo database written here sit under the same place.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", home->filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toUtf8());
        kadro::server::ServerSettings settings;
        kadro::server::DemoOptions options;
        options.manifests = 5;
        // The role password is taken from settings under the redirected config directory and
        // written into the demo database.
        options.rolePassword = settings.rolePasswordOrCreate();
        database = home->filePath(QStringLiteral("test.db"));
        kadro::server::writeDemoDatabase(database, options);
    }

    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }

    // Waits up to two minutes. A host that hangs is killed and reaped, and the default HostRun,
    // with exit code -1 and no output, is returned.
    static HostRun host(const QStringList &args)
    {
        QProcess process;
        process.start(QStringLiteral(KADRO_HOST_PATH), args);
        HostRun run;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Uses a separately named connection inside its own scope: the QSqlDatabase copy must be gone
    // before removeDatabase, or the connection is still in use. Returns -1 when the file cannot be
    // opened or the query fails.
    static int handOverRows()
    {
        int rows = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(database);
            if (db.open()) {
                QSqlQuery query(db);
                // The table name contains a dot, so it is quoted as one identifier.
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM \"KADRO.KADRO_SESSION\"")) && query.next())
                    rows = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }

    static QTemporaryDir *home;
    static QString database;
};

QTemporaryDir *HostTest::home = nullptr;
QString HostTest::database;

TEST_F(HostTest, OpensTheWindowThroughThePlugin)
{
    // Runs open twice, once with a language choice and once non-modal. Each run writes its own
    // screenshot, named after the option without its dashes, e.g. language.png.
    for (const QString &mode : {QStringLiteral("--language"), QStringLiteral("--non-modal")}) {
        const QString shot = home->filePath(mode.mid(2) + QStringLiteral(".png"));
        QStringList args{QStringLiteral("open"), QStringLiteral("--db"), database, QStringLiteral("--screenshot"), shot};
        args << (mode == QLatin1String("--language") ? QStringList{mode, QStringLiteral("3")} : QStringList{mode});
        const HostRun run = host(args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage image(shot);
        ASSERT_FALSE(image.isNull()) << mode.toStdString();
        EXPECT_GE(image.width(), 300);
        EXPECT_EQ(handOverRows(), 0);   // the plug-in took the hand-over
    }
}

TEST_F(HostTest, ClearFailuresWithoutACrash)
{
    const QString notADatabase = home->filePath(QStringLiteral("not-a-database.db"));
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make a file that SQLite refuses as not a database.
        file.write(QByteArray(4096, 'x'));
    }
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{"open", "--db", "/nonexistent/kadro.db"}, 1, "not found"},
        {{"open", "--db", notADatabase}, 1, "cannot open " + notADatabase + ": file is not a database"},
        {{"open", "--db", database, "--plugin", "/nonexistent/libfechamento_viagem.so"}, 3, "cannot load the plug-in"},
        {{"open", "--db", database, "--plugin", QStringLiteral(KADRO_NO_ENTRY_PATH)}, 3, "has no entry point DBSync"},
        {{"open", "--db", database, "--server-clock-offset", "86400", "--language", "x"}, 2, "--language"},
    };
    // Each case is told apart by its exit code: 1 for the database, 3 for the plug-in and 2 for a
    // bad argument. Its message only has to appear somewhere in standard error.
    for (const Case &c : cases) {
        const HostRun run = host(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

} // namespace

// A core application is enough here: the window is opened by the separate host process, and this
// process only starts it and reads the files it leaves.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
