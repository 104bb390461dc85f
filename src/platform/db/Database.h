#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {

class Query;
class StatementEngine;

// The database component: the way every query reaches the server. It either works on a host's
// open connection (attached: never opened or closed here) or, when a statement runs while it is
// closed, opens a connection of its own from its parameter list:
//   DRIVER          Qt driver name, QSQLITE when absent
//   DATABASE NAME   database name or file; PATH and SERVER NAME are read when it is absent
//   HOST NAME, PORT server address for drivers that take one
//   USER NAME, PASSWORD
// Parameter names are compared without case; where a name occurs twice the first line counts.
class Database : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Attached, Connected };

    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    bool hasName(const QString &name) const;   // without case

    QStringList params() const { return m_params; }
    void setParams(const QStringList &lines);  // only while closed
    QString paramValue(const QString &name) const;

    // Runs on every connection of its own right after it opened (before the after-connect hook).
    void setConnectionSetup(std::function<void(QSqlDatabase &)> setup);
    // Runs after a connection of its own is set up, never after attach. An exception leaves
    // the component closed and reaches the caller of the statement that caused the connection.
    void setAfterConnect(std::function<void(Database &)> afterConnect);

    void attach(const QString &hostConnectionName);
    void detach();
    void open();    // a connection of its own unless attached or connected already
    void close();   // closes the queries; closes its own connection, or detaches

    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    QSqlDatabase connection() const;

    // For queries: the engine of the connection in use, opening one when closed.
    StatementEngine &engine();
    void registerQuery(Query *query);
    void unregisterQuery(Query *query);
    void closeQueries();

private:
    void closeOwnConnection();

    QString m_databaseName;
    QStringList m_params;
    std::function<void(QSqlDatabase &)> m_connectionSetup;
    std::function<void(Database &)> m_afterConnect;
    State m_state = State::Closed;
    QString m_connectionName;   // the host's when attached, ours when connected
    std::unique_ptr<StatementEngine> m_engine;
    QList<Query *> m_queries;
};

} // namespace db
