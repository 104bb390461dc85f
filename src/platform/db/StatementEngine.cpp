/*
 * Chooses how statement text is run for each connection and adapts the results to one cursor
 * interface. SQLite connections go through an oracle::Session, which prepares Oracle SQL with
 * parameter types and returns an oracle::Statement. Every other driver runs the text through
 * QSqlQuery with ':name' binds. Both paths execute inside open() or execute() and wrap the result
 * in a read-once ResultCursor. Driver failures become DatabaseError, so callers catch one
 * exception type. Column types from either side are folded into the shared DataType set.
 */
#include "StatementEngine.h"

#include "DatabaseError.h"

#include "platform/oracle/OracleSession.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

std::unique_ptr<StatementEngine> StatementEngine::forConnection(const QSqlDatabase &connection)
{
    // Only the driver name decides. OracleEngine opens its own session in its constructor, and
    // that can throw DatabaseError.
    if (connection.driverName() == QLatin1String("QSQLITE"))
        return std::make_unique<OracleEngine>(connection);
    return std::make_unique<QtSqlEngine>(connection);
}

// --- Oracle dialect ---------------------------------------------------------------------------

namespace {

oracle::Type oracleType(DataType type)
{
    switch (type) {
    case DataType::String:
        return oracle::Type::Text;
    case DataType::Float:
    // Integer and Float share one numeric type, and Date and DateTime share one date type, so
    // fieldType below cannot tell them apart again.
    case DataType::Integer:
        return oracle::Type::Number;
    case DataType::Date:
    case DataType::DateTime:
        return oracle::Type::Date;
    case DataType::Blob:
        return oracle::Type::Blob;
    case DataType::Unknown:
        break;
    }
    return oracle::Type::Unknown;
}

DataType fieldType(oracle::Type type)
{
    switch (type) {
    case oracle::Type::Number:
        // Every number comes back as Float and every date as DateTime, whatever DataType a
        // parameter was bound with.
        return DataType::Float;
    case oracle::Type::Text:
        return DataType::String;
    case oracle::Type::Date:
        return DataType::DateTime;
    case oracle::Type::Blob:
        return DataType::Blob;
    case oracle::Type::Unknown:
        break;
    }
    return DataType::Unknown;
}

class OracleCursor : public ResultCursor {
public:
    explicit OracleCursor(std::unique_ptr<oracle::Statement> statement)
        : m_statement(std::move(statement))
    {
    }
    QStringList columnNames() const override { return m_statement->columnNames(); }
    QVector<DataType> columnTypes() const override
    {
        QVector<DataType> types;
        for (oracle::Type t : m_statement->columnTypes())
            types.append(fieldType(t));
        return types;
    }
    bool next() override
    {
        try {
            // Only fetching is guarded here; a std::runtime_error while stepping reaches the
            // caller as a DatabaseError with the same message.
            return m_statement->next();
        } catch (const std::runtime_error &e) {
            throw DatabaseError(QString::fromUtf8(e.what()));
        }
    }
    QVariant value(int column) const override { return m_statement->value(column); }

private:
    std::unique_ptr<oracle::Statement> m_statement;
};

std::unique_ptr<oracle::Statement> prepareAndRun(oracle::Session &session, const QString &sql,
                                                 const ParameterList &params)
{
    try {
        // Types are keyed by upper-case parameter name. Unknown types are left out of the map.
        QHash<QString, oracle::Type> types;
        for (const Parameter &p : params) {
            const oracle::Type t = oracleType(p.dataType());
            if (t != oracle::Type::Unknown)
                types.insert(p.name().toUpper(), t);
        }
        auto statement = session.prepare(sql, types);
        for (const Parameter &p : params) {
            // Only assigned parameters are bound, but an unassigned one still contributed its type
            // to prepare above.
            if (p.isAssigned())
                statement->bind(p.name(), p.boundValue());
        }
        statement->execute();
        return statement;
    } catch (const DatabaseError &) {
        throw;
    } catch (const std::runtime_error &e) {
        throw DatabaseError(QString::fromUtf8(e.what()));
    }
}

} // namespace

OracleEngine::OracleEngine(const QSqlDatabase &connection)
{
    try {
        m_session = std::make_unique<oracle::Session>(connection);
    } catch (const std::runtime_error &e) {
        throw DatabaseError(QString::fromUtf8(e.what()));
    }
}

OracleEngine::~OracleEngine() = default;

std::unique_ptr<ResultCursor> OracleEngine::open(const QString &sql, const ParameterList &params)
{
    return std::make_unique<OracleCursor>(prepareAndRun(*m_session, sql, params));
}

int OracleEngine::execute(const QString &sql, const ParameterList &params)
{
    // The statement runs before rowsAffected is read and is destroyed at the end of the
    // expression, so no cursor stays open.
    return prepareAndRun(*m_session, sql, params)->rowsAffected();
}

// --- Any other driver -------------------------------------------------------------------------

namespace {

QString serverText(const QSqlError &error)
{
    const QString text = error.databaseText();
    // Prefers the server's own message and falls back to Qt's combined text when the driver gives
    // none.
    return text.isEmpty() ? error.text() : text;
}

DataType fieldType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
        return DataType::String;
    case QMetaType::Double:
    case QMetaType::Float:
        return DataType::Float;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return DataType::Integer;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // Plain dates are reported as DateTime to match value(), which turns them into date-times.
        return DataType::DateTime;
    case QMetaType::QByteArray:
        return DataType::Blob;
    default:
        return DataType::Unknown;
    }
}

class QtSqlCursor : public ResultCursor {
public:
    explicit QtSqlCursor(QSqlQuery query) : m_query(std::move(query)) {}
    QStringList columnNames() const override
    {
        QStringList names;
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
        return names;
    }
    QVector<DataType> columnTypes() const override
    {
        QVector<DataType> types;
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            types.append(fieldType(record.field(i).metaType()));
        return types;
    }
    bool next() override
    {
        // QSqlQuery::next returns false both at the end and on a fetch failure; the error check
        // tells the two apart.
        if (m_query.next())
            return true;
        if (m_query.lastError().isValid())
            throw DatabaseError(serverText(m_query.lastError()));
        return false;
    }
    QVariant value(int column) const override
    {
        const QVariant v = m_query.value(column);
        // A date becomes that date at local midnight. A null date is passed through unchanged, so
        // it stays null.
        if (v.typeId() == QMetaType::QDate && !v.isNull())
            return v.toDate().startOfDay();
        return v;
    }

private:
    QSqlQuery m_query;
};

QSqlQuery runQuery(const QSqlDatabase &connection, const QString &sql, const ParameterList &params)
{
    QSqlQuery query(connection);
    // Forward-only matches ResultCursor's read-once contract and spares the driver from keeping
    // earlier rows.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(serverText(query.lastError()));
    for (const Parameter &p : params) {
        if (p.isAssigned())
            query.bindValue(QLatin1Char(':') + p.name(), p.boundValue());
    }
    if (!query.exec())
        throw DatabaseError(serverText(query.lastError()));
    return query;
}

} // namespace

std::unique_ptr<ResultCursor> QtSqlEngine::open(const QString &sql, const ParameterList &params)
{
    return std::make_unique<QtSqlCursor>(runQuery(m_connection, sql, params));
}

int QtSqlEngine::execute(const QString &sql, const ParameterList &params)
{
    return runQuery(m_connection, sql, params).numRowsAffected();
}

} // namespace db
