/*
 * Wraps the raw SQLite C API. execScript runs SQL text through sqlite3_exec, and SqliteStatement
 * owns one prepared statement from construction to destruction. Each failure becomes a ServerError
 * carrying SQLite's message. A statement is bound with chainable bind calls, advanced with step,
 * and reused after reset, which also clears its bindings.
 */
#include "SqliteHelpers.h"

#include "ServerError.h"

namespace kadro::server {

namespace {
[[noreturn]] void fail(sqlite3 *db)
{
    throw ServerError(QString::fromUtf8(sqlite3_errmsg(db)));
}
}

void execScript(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    // The UTF-8 temporary lives until the end of the full expression, so it lasts through
    // sqlite3_exec.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message allocated by sqlite3_exec is preferred, with the connection's last error as
        // a fallback. It is freed before the throw; sqlite3_free ignores a null pointer.
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw ServerError(text);
    }
}

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql) : m_db(db)
{
    // A length of -1 reads up to the terminating zero. On failure, fail throws from the
    // constructor, so the destructor does not run.
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(db);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, long long value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const QString &value)
{
    if (value.isNull())
        return bindNull(index);
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this method returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const QByteArray &blob)
{
    if (blob.isNull())
        return bindNull(index);
    sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement &SqliteStatement::bindValue(int index, sqlite3_value *value)
{
    sqlite3_bind_value(m_stmt, index, value);
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken first, then the statement is reset so it can be stepped again.
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw ServerError(text);
}

void SqliteStatement::run()
{
    while (step()) {
    }
    // reset also clears the bindings, so every value must be bound again before the next run.
    reset();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

long long SqliteStatement::intValue(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::doubleValue(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString SqliteStatement::textValue(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // A NULL column gives a null QString, mirroring bind, which turns a null QString into NULL.
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace kadro::server
