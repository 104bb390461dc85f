/*
 * Implements sql: it reads a script from a file or standard input and opens an embedded database,
 * by default the demo one, on its own connection. It then starts a host session for the chosen
 * company and lets SqlRunner print the results as a table or as CSV. Without the engine build
 * option it only reports that it is not built.
 */
#include "../Commands.h"

#include <QTextStream>

#ifdef KADRO_SERVER_WITH_ENGINE

#include "server/DemoDatabase.h"
#include "server/Server.h"
#include "server/ServerSettings.h"
#include "server/SessionSetup.h"
#include "server/SqlRunner.h"

#include "src/platform/oracle/OracleSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {

struct SqlArguments {
    QString database;
    QString file;
    bool csv = false;
    double company = 1;
};

// Options that take a value match only when a value follows, so "--db" as the last argument falls
// through to the usage message.
bool parse(const QStringList &args, SqlArguments &parsed, QTextStream &err)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--db") && hasValue) {
            parsed.database = args[++i];
        } else if (a == QLatin1String("-f") && hasValue) {
            parsed.file = args[++i];
        } else if (a == QLatin1String("--csv")) {
            parsed.csv = true;
        } else if (a == QLatin1String("--company") && hasValue) {
            bool ok = false;
            parsed.company = args[++i].toDouble(&ok);
            if (!ok) {
                err << "kadro-host sql: --company takes a company code\n";
                return false;
            }
        } else {
            err << "usage: kadro-host sql [--db PATH] [-f FILE] [--csv] [--company N]\n";
            return false;
        }
    }
    return true;
}

} // namespace

// sql [--db PATH] [-f FILE] [--csv] [--company N]
int host::runSql(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    SqlArguments a;
    if (!parse(args, a, err))
        return 2;

    QString script;
    if (a.file.isEmpty()) {
        script = QTextStream(stdin).readAll();
    } else {
        QFile file(a.file);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "kadro-host sql: cannot read " << a.file << "\n";
            return 2;
        }
        script = QString::fromUtf8(file.readAll());
    }

    const QString connection = QStringLiteral("kadro-host-sql");
    // Stays 1 unless the runner returns, so any exception gives exit code 1.
    int rc = 1;
    try {
        kadro::server::ServerSettings settings;
        // Without --db the demo database is created if needed; a given path must already exist.
        if (a.database.isEmpty())
            a.database = kadro::server::ensureDemoDatabase(settings);
        else if (!QFileInfo::exists(a.database))
            throw std::runtime_error(QStringLiteral("no database at %1").arg(a.database).toStdString());
        QSqlDatabase db = kadro::server::open(a.database, connection);
        {
            oracle::Session session(db);
            kadro::server::startHostSession(session, settings, a.company);
            kadro::server::SqlRunner runner(session, out, err);
            rc = runner.run(script, a.csv ? kadro::server::SqlRunner::Format::Csv
                                          : kadro::server::SqlRunner::Format::Table);
        }
        db.close();
    } catch (const std::exception &e) {
        // Flushes the results already written so they appear before the error message.
        out.flush();
        err << e.what() << "\n";
        rc = 1;
    }
    // Runs after db has left scope, so no QSqlDatabase handle to the connection remains, and it
    // runs after failures too.
    QSqlDatabase::removeDatabase(connection);
    return rc;
}

#else

int host::runSql(const QStringList &)
{
    QTextStream(stderr) << "kadro-host: this subcommand is not built yet\n";
    return 2;
}

#endif
