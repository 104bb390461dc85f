/*
 * Sets up the embedded SQLite database: it opens a file as a Qt connection, prepares each
 * connection for the server, and creates the full schema from SQL resources built into the
 * program. open() adds and opens the Qt connection and then calls install(), which takes the raw
 * handle from the Qt driver and runs the session script. Registration and the routine upgrade run
 * only when the temporary package state table was absent before that script ran. createSchema()
 * runs its eight resources in order inside one savepoint.
 */
#include "Server.h"

#include "Packages.h"
#include "ServerError.h"
#include "SqliteHelpers.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>

namespace kadro::server {

namespace {

QString resourceText(const QString &name)
{
    // Resources are read from the Qt resource prefix. A name that is not there fails to open and
    // becomes a ServerError, not an empty script.
    QFile file(QStringLiteral(":/kadro/server/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw ServerError(QStringLiteral("missing server resource %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

bool hasTempTable(sqlite3 *db, const char *name)
{
    // sqlite_temp_master lists the temporary tables of this connection only, so the answer says
    // nothing about other connections to the same file.
    SqliteStatement q(db, "SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?1");
    q.bind(1, QString::fromUtf8(name));
    return q.step();
}

// Databases written before the open balance had its SQL body name a function that is gone.
void upgradeRoutines(sqlite3 *db)
{
    bool old = false;
    {
        // The inner scope finalizes both statements before the catalogue script runs on the same
        // connection. The table check comes first because the routine query would fail to prepare
        // where ORA$ROUTINES does not exist.
        SqliteStatement catalogue(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ORA$ROUTINES'");
        if (catalogue.step()) {
            SqliteStatement routine(db, "SELECT 1 FROM \"ORA$ROUTINES\" WHERE IMPLEMENTATION = 'kadro_srv_valor_aberto'");
            old = routine.step();
        }
    }
    // The catalogue resource runs again only when that implementation name is still listed.
    if (old)
        execScript(db, resourceText(QStringLiteral("07_catalogue.sql")));
}

} // namespace

void install(sqlite3 *db)
{
    if (!db)
        throw ServerError(QStringLiteral("no SQLite connection"));
    execScript(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    // The package state table marks a connection whose routines are registered already.
    const bool installed = hasTempTable(db, "KADRO$PACKAGE_STATE");
    execScript(db, resourceText(QStringLiteral("session.sql")));
    if (!installed) {
        registerPackages(db);
        upgradeRoutines(db);
    }
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // A closed database or one without a driver gives an invalid QVariant, which fails the same
    // way as a driver that is not SQLite.
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ServerError(QStringLiteral("not an open SQLite connection"));
    // The QVariant holds the sqlite3 pointer itself, so constData points at a sqlite3*.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void install(const QSqlDatabase &db)
{
    install(sqliteHandle(db));
}

QSqlDatabase open(const QString &path, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString text = db.lastError().text();
        // The local handle is dropped first, so no QSqlDatabase still uses the connection name
        // when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw ServerError(QStringLiteral("cannot open %1: %2").arg(path, text));
    }
    install(db);
    return db;
}

void createSchema(sqlite3 *db)
{
    static const char *const files[] = {
        "01_kadro.sql", "02_kadro_fis.sql", "03_kadro_rh.sql", "04_kadro_fin.sql",
        "05_kadro_ven.sql", "06_kadro_mat.sql", "07_catalogue.sql", "08_messages.sql",
    };
    // If one file fails, the savepoint lets the work of all earlier files be undone together.
    execScript(db, QStringLiteral("SAVEPOINT kadro_schema"));
    try {
        for (const char *file : files)
            execScript(db, resourceText(QString::fromLatin1(file)));
    } catch (...) {
        // Rolls back and releases the savepoint so no partial schema remains, then rethrows the
        // original exception.
        execScript(db, QStringLiteral("ROLLBACK TO kadro_schema; RELEASE kadro_schema"));
        throw;
    }
    execScript(db, QStringLiteral("RELEASE kadro_schema"));
}

} // namespace kadro::server
