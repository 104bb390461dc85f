#pragma once
// The host's side of the database: its own connection and session (role, NLS, current company)
// and the hand-over rows it leaves for the plug-in.
#include "HostHandle.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace db { class Database; }

struct HostConnectionOptions {
    QString dbPath;        // an embedded database file; empty: the settings, else the demo database
    QString driver;        // a Qt SQL driver for a real server (settings when empty)
    QString databaseName;
    QString hostName;
    QString userName;
    QString password;
    double company = 1;
    std::optional<qint64> serverClockOffset;   // embedded server: SYSDATE = now + offset
};

class HostSession {
public:
    HostSession();
    ~HostSession();   // closes the connection

    // Opens the connection and sets the session up; throws with a clear message.
    void open(const HostConnectionOptions &options);
    // Writes one hand-over row per "name=value" line, in their order.
    void writeHandOver(const QStringList &lines);
    // The parameters the host hands over: how it is connected, without the password.
    QStringList handOverParameters(int language) const;

    const KadroHostHandle *handle() const { return &m_handle; }

private:
    std::unique_ptr<db::Database> m_database;
    KadroHostHandle m_handle{};
    QString m_connectionName;
    QStringList m_connectionParameters;
    double m_company = 1;
};
