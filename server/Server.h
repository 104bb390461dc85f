#pragma once
// The embedded stand-in for the host's Oracle server: one SQLite file holding the host's schema,
// with the server packages registered as SQLite functions on every connection.

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace kadro::server {

// Registers the package routines and creates the per-connection tables (session state,
// KADRO.CLAUSULA_IN) on an open SQLite connection. Safe to call again on the same connection.
void install(sqlite3 *db);
void install(const QSqlDatabase &db);

// Opens (creating when missing) a SQLite file as a Qt connection with the server installed.
// Throws ServerError when the file cannot be opened.
QSqlDatabase open(const QString &path, const QString &connectionName);

// Creates the tables, the routine catalogue and the error messages (no business rows).
void createSchema(sqlite3 *db);

// The raw SQLite handle behind a Qt SQLite connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace kadro::server
