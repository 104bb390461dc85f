#pragma once

#include "DataType.h"
#include "ParameterList.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace oracle {
class Session;
}

namespace db {

// Rows of one executed statement, read forward once.
class ResultCursor {
public:
    virtual ~ResultCursor() = default;
    virtual QStringList columnNames() const = 0;
    virtual QVector<DataType> columnTypes() const = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};

// Runs statement texts on one connection; throws DatabaseError with the server's text.
class StatementEngine {
public:
    virtual ~StatementEngine() = default;
    virtual std::unique_ptr<ResultCursor> open(const QString &sql, const ParameterList &params) = 0;
    virtual int execute(const QString &sql, const ParameterList &params) = 0;

    // The Oracle-dialect engine on SQLite connections, the driver itself on any other.
    static std::unique_ptr<StatementEngine> forConnection(const QSqlDatabase &connection);
};

// Oracle SQL through the embedded engine; one session per connection keeps its translations.
class OracleEngine : public StatementEngine {
public:
    explicit OracleEngine(const QSqlDatabase &connection);
    ~OracleEngine() override;
    std::unique_ptr<ResultCursor> open(const QString &sql, const ParameterList &params) override;
    int execute(const QString &sql, const ParameterList &params) override;

private:
    std::unique_ptr<oracle::Session> m_session;
};

// The text unchanged through QSqlQuery with named binds.
class QtSqlEngine : public StatementEngine {
public:
    explicit QtSqlEngine(const QSqlDatabase &connection) : m_connection(connection) {}
    std::unique_ptr<ResultCursor> open(const QString &sql, const ParameterList &params) override;
    int execute(const QString &sql, const ParameterList &params) override;

private:
    QSqlDatabase m_connection;
};

} // namespace db
