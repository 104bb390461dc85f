/*
 * Manages one QSqlDatabase connection, named in m_connectionName: either a host's open connection
 * taken by attach(), or one that open() creates from the parameter lines under a unique name. A
 * StatementEngine is built lazily for that connection, and registered queries are tracked so
 * close() can shut them before the engine and connection go away. attach() and open() move the
 * state out of Closed, and close() returns it there, removing only connections this object
 * created.
 */
#include "Database.h"

#include "DatabaseError.h"
#include "Query.h"
#include "StatementEngine.h"

#include <QSqlError>
#include <QUuid>

namespace db {

Database::Database(QObject *parent)
    : QObject(parent)
{
}

Database::~Database()
{
    // close() runs first so queries and the engine end while the connection still exists;
    // forgetDatabase then nulls each query's pointer, so their later destructors do not call back
    // into this object.
    close();
    for (Query *query : std::as_const(m_queries))
        query->forgetDatabase();
}

bool Database::hasName(const QString &name) const
{
    // Case is ignored, so "Sales" and "SALES" match.
    return m_databaseName.compare(name, Qt::CaseInsensitive) == 0;
}

void Database::setParams(const QStringList &lines)
{
    if (isOpen())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    // The lines are only read when open() runs, which is why they cannot change while open.
    m_params = lines;
}

QString Database::paramValue(const QString &name) const
{
    // The first matching line wins. For "PORT=5432" the key is "PORT" and the value "5432"; a line
    // without '=' names the key with an empty value.
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    // No matching line gives an empty string, which open() treats as absent.
    return {};
}

void Database::setConnectionSetup(std::function<void(QSqlDatabase &)> setup)
{
    m_connectionSetup = std::move(setup);
}

void Database::setAfterConnect(std::function<void(Database &)> afterConnect)
{
    m_afterConnect = std::move(afterConnect);
}

void Database::attach(const QString &hostConnectionName)
{
    const QSqlDatabase host = QSqlDatabase::database(hostConnectionName, false);
    // Only an already open host connection is accepted; attach never opens one.
    if (!host.isValid() || !host.isOpen())
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    // Any own connection and its queries are dropped before the host's name replaces it.
    close();
    m_connectionName = hostConnectionName;
    m_state = State::Attached;
}

void Database::detach()
{
    // A Connected or Closed object is left alone; only attached state is undone here.
    if (m_state == State::Attached)
        close();
}

void Database::open()
{
    // Also returns when attached, so engine() can call open() every time without replacing the
    // host connection.
    if (isOpen())
        return;
    // The connection registry of QSqlDatabase is global, so a UUID suffix keeps two Database
    // objects from sharing a connection name.
    const QString name = QStringLiteral("kadro_db_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QString driver = paramValue(QStringLiteral("DRIVER"));
        if (driver.isEmpty())
            driver = QStringLiteral("QSQLITE");
        QSqlDatabase connection = QSqlDatabase::addDatabase(driver, name);
        QString database = paramValue(QStringLiteral("DATABASE NAME"));
        // Fallback order: DATABASE NAME, then PATH, then SERVER NAME; if all are empty the driver
        // gets an empty name.
        if (database.isEmpty())
            database = paramValue(QStringLiteral("PATH"));
        if (database.isEmpty())
            database = paramValue(QStringLiteral("SERVER NAME"));
        connection.setDatabaseName(database);
        connection.setHostName(paramValue(QStringLiteral("HOST NAME")));
        bool portOk = false;
        const int port = paramValue(QStringLiteral("PORT")).toInt(&portOk);
        // An absent or non-numeric PORT leaves the driver's default port.
        if (portOk)
            connection.setPort(port);
        if (!connection.isValid() || !connection.open(paramValue(QStringLiteral("USER NAME")),
                                                      paramValue(QStringLiteral("PASSWORD")))) {
            const QSqlError error = connection.lastError();
            // The server's own text is preferred, so the thrown message carries the server's
            // wording.
            const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
            // The handle is released before removeDatabase, which expects no copies of the
            // connection still in use.
            connection = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError(text.isEmpty() ? QStringLiteral("Cannot open database") : text);
        }
    }
    m_connectionName = name;
    // The state is set before the hooks so they can reach connection() and engine(), and so
    // close() in the catch removes this connection.
    m_state = State::Connected;
    try {
        if (m_connectionSetup) {
            QSqlDatabase connection = QSqlDatabase::database(name, false);
            m_connectionSetup(connection);
        }
        if (m_afterConnect)
            m_afterConnect(*this);
    } catch (...) {
        // a half set-up session must not serve later statements
        close();
        throw;
    }
}

void Database::close()
{
    // Order matters: queries close first, then the engine built for this connection, then the
    // connection itself.
    closeQueries();
    m_engine.reset();
    // An attached host connection is never closed here; only the name is forgotten.
    if (m_state == State::Connected)
        closeOwnConnection();
    m_connectionName.clear();
    m_state = State::Closed;
}

void Database::closeOwnConnection()
{
    {
        // Scoped so this handle is destroyed before removeDatabase runs.
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
        connection.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    // A closed object returns an invalid QSqlDatabase rather than looking up a stale name.
    if (m_state == State::Closed)
        return {};
    return QSqlDatabase::database(m_connectionName, false);
}

StatementEngine &Database::engine()
{
    open();
    // close() resets m_engine, so each new connection gets a fresh engine.
    if (!m_engine)
        m_engine = StatementEngine::forConnection(connection());
    return *m_engine;
}

void Database::registerQuery(Query *query)
{
    m_queries.append(query);
}

void Database::unregisterQuery(Query *query)
{
    m_queries.removeAll(query);
}

void Database::closeQueries()
{
    // A copy is iterated because Query::close emits closed(), and a receiver may destroy a query,
    // which removes it from m_queries mid-loop.
    const QList<Query *> queries = m_queries;
    for (Query *query : queries)
        query->close();
}

} // namespace db
