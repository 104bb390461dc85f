#pragma once
// Thin RAII helpers over the raw SQLite API used by the server's routines and generator.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace kadro::server {

// Runs one or more statements; throws ServerError with SQLite's text on failure.
void execScript(sqlite3 *db, const QString &sql);

class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const char *sql);   // throws ServerError
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bindNull(int index);
    SqliteStatement &bind(int index, long long value);
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bind(int index, const QString &value);   // a null QString binds NULL
    SqliteStatement &bind(int index, const QByteArray &blob);  // a null array binds NULL
    SqliteStatement &bindValue(int index, sqlite3_value *value);

    bool step();          // true while a row is there; throws ServerError on failure
    void run();           // steps to the end and resets for the next use
    void reset();

    bool isNull(int column) const;
    long long intValue(int column) const;
    double doubleValue(int column) const;
    QString textValue(int column) const;

    sqlite3_stmt *get() const { return m_stmt; }
private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace kadro::server
