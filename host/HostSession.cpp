/*
 * Opens and owns one named database connection for the host, sets up its session, and writes the
 * hand-over rows the plug-in reads. open picks the driver and the connection values from the
 * options, falling back to InstallationSettings for anything left empty. It then attaches a
 * db::Database to the connection, runs setUpSession and fills the handle that the plug-in
 * receives. writeHandOver and handOverParameters work from what open stored, so they belong after
 * a successful open.
 */
#include "HostSession.h"

#include "InstallationSettings.h"
#include "SessionSetUp.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/DemoDatabase.h"
#include "server/Server.h"
#include "server/ServerSettings.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>
#include <stdexcept>

namespace {

// Every session uses this one connection name, and the destructor removes the connection by the
// same name.
const char kConnectionName[] = "kadro-host";

// Wraps a message as std::runtime_error, so callers catch it as std::exception and print what().
std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

HostSession::HostSession() = default;

// The db::Database attached to the connection is released first, while the connection still
// exists. Once open has set the name, the connection is closed and removed even if open threw
// later on.
HostSession::~HostSession()
{
    m_database.reset();
    if (!m_connectionName.isEmpty()) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void HostSession::open(const HostConnectionOptions &options)
{
    InstallationSettings settings = InstallationSettings::read();
    // An explicit driver wins. Otherwise a database path means the embedded QSQLITE driver, and
    // settings.driver is used only when neither is given. For example, dbPath "a.db" with no
    // driver gives QSQLITE even if the settings name another driver.
    const QString driver = options.driver.isEmpty() ? (options.dbPath.isEmpty() ? settings.driver
                                                                                : QStringLiteral("QSQLITE"))
                                                    : options.driver;
    m_connectionName = QString::fromLatin1(kConnectionName);
    if (driver == QLatin1String("QSQLITE")) {
        QString path = options.dbPath;
        // The demo database is created or reused only when nothing names a database and the
        // settings point at the demo path. Any other empty path falls back to the given database
        // name, then to the settings.
        if (path.isEmpty() && options.databaseName.isEmpty()
            && settings.databaseName == kadro::server::demoDatabasePath()) {
            kadro::server::ServerSettings serverSettings;
            path = kadro::server::ensureDemoDatabase(serverSettings);
            settings = InstallationSettings::read();   // the demo may have set the role password
        } else if (path.isEmpty()) {
            path = options.databaseName.isEmpty() ? settings.databaseName : options.databaseName;
        }
        // A missing file is reported here with its path, before any attempt to open it.
        if (!QFileInfo(path).isFile())
            throw failure(QStringLiteral("database %1 not found").arg(path));
        try {
            kadro::server::open(path, m_connectionName);
        } catch (const std::exception &error) {
            // Some failures (a file that is not a database) come without the file's name.
            const QString text = QString::fromUtf8(error.what());
            throw failure(text.contains(path) ? text : QStringLiteral("cannot open %1: %2").arg(path, text));
        }
        // The embedded case hands over only the driver and the file, with no user name or
        // password.
        m_connectionParameters = {QStringLiteral("DRIVER=QSQLITE"), QStringLiteral("DATABASE NAME=") + path};
    } else {
        QSqlDatabase connection = QSqlDatabase::addDatabase(driver, m_connectionName);
        if (!connection.isValid())
            throw failure(QStringLiteral("no Qt SQL driver %1").arg(driver));
        const QString name = options.databaseName.isEmpty() ? settings.databaseName : options.databaseName;
        const QString user = options.userName.isEmpty() ? settings.userName : options.userName;
        connection.setDatabaseName(name);
        connection.setHostName(options.hostName.isEmpty() ? settings.serverName : options.hostName);
        connection.setUserName(user);
        connection.setPassword(options.password.isEmpty() ? settings.password : options.password);
        if (!connection.open())
            throw failure(QStringLiteral("cannot open the database: %1").arg(connection.lastError().text()));
        // The password is left out of the handed-over parameters, and the host name is read back
        // from the connection.
        m_connectionParameters = {QStringLiteral("DRIVER=") + driver,
                                  QStringLiteral("DATABASE NAME=") + name,
                                  QStringLiteral("SERVER NAME=") + connection.hostName(),
                                  QStringLiteral("USER NAME=") + user};
    }

    // Created only after the connection opened, so a failed open leaves m_database null.
    m_database = std::make_unique<db::Database>();
    m_database->attach(m_connectionName);
    setUpSession(*m_database, settings, options.company);
    m_company = options.company;

    // The offset is applied only to the embedded database, after setUpSession. An UPDATE that
    // matches no row still succeeds, so exec fails only on an SQL error.
    if (options.serverClockOffset && driver == QLatin1String("QSQLITE")) {
        QSqlQuery offset(QSqlDatabase::database(m_connectionName, false));
        offset.prepare(QStringLiteral(
            "UPDATE temp.\"ORA$SESSION\" SET VALUE = ? WHERE NAME = 'CLOCK_OFFSET_SECONDS'"));
        offset.addBindValue(*options.serverClockOffset);
        if (!offset.exec())
            throw failure(offset.lastError().text());
    }

    m_handle.magic = KADRO_HOST_HANDLE_MAGIC;
    m_handle.version = KADRO_HOST_HANDLE_VERSION;
    const QByteArray name = m_connectionName.toUtf8();
    // m_handle was value-initialised and strncpy copies at most size minus one bytes. The last
    // byte therefore stays zero, so the name is always terminated, and cut short if it is too
    // long.
    std::strncpy(m_handle.connectionName, name.constData(), sizeof m_handle.connectionName - 1);
}

// Appends the language and the company to the connection lines. For example, language 3 and
// company 1 add "LANGUAGE=3" and "DEFAULT COMPANY=1".
QStringList HostSession::handOverParameters(int language) const
{
    QStringList lines = m_connectionParameters;
    lines << QStringLiteral("LANGUAGE=%1").arg(language)
          << QStringLiteral("DEFAULT COMPANY=%1").arg(m_company);
    return lines;
}

// Each line becomes one row. A first line "DRIVER=QSQLITE" gives NAME "*BDE*DRIVER", C_VALUE
// "QSQLITE" and N_VALUE 1. A line without '=' keeps its whole text as the name with an empty
// value, since left(-1) returns the whole string. The one query is rebound for every row.
void HostSession::writeHandOver(const QStringList &lines)
{
    db::Query query(*m_database);
    query.setText(QStringLiteral(
        "INSERT INTO KADRO.KADRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:name, :valor, :ordem)"));
    int order = 0;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        query.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + line.left(eq));
        query.paramByName(QStringLiteral("valor")).setAsString(eq < 0 ? QString() : line.mid(eq + 1));
        query.paramByName(QStringLiteral("ordem")).setAsInteger(++order);
        query.execSql();
    }
}
