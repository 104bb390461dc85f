/*
 * Reads the installation's connection settings from the server settings file, filling defaults,
 * and builds the SET ROLE statement for the configured role.
 */
#include "InstallationSettings.h"

#include "server/DemoDatabase.h"
#include "server/ServerSettings.h"

#include "platform/db/DatabaseError.h"

#include <QSettings>

InstallationSettings InstallationSettings::read()
{
    kadro::server::ServerSettings server;
    QSettings file(server.filePath(), QSettings::IniFormat);
    InstallationSettings s;
    // Without a driver entry QSQLITE is assumed, and a QSQLITE connection without a database name
    // uses the demo database.
    s.driver = file.value(QStringLiteral("connection/driver"), QStringLiteral("QSQLITE")).toString();
    s.databaseName = file.value(QStringLiteral("connection/databaseName")).toString();
    if (s.databaseName.isEmpty() && s.driver == QLatin1String("QSQLITE"))
        s.databaseName = kadro::server::demoDatabasePath();
    s.serverName = file.value(QStringLiteral("connection/serverName")).toString();
    s.userName = file.value(QStringLiteral("connection/userName")).toString();
    s.password = file.value(QStringLiteral("connection/password")).toString();
    s.roleName = server.roleName();
    // A missing role password reads as an empty string.
    s.rolePassword = server.rolePassword().value_or(QString());
    return s;
}

QString InstallationSettings::setRoleStatement() const
{
    // A role or password that cannot be written into the statement is refused as the server
    // refuses a wrong password.
    const auto statement = kadro::server::setRoleStatement(roleName, rolePassword);
    // No statement means the role or password could not be written into it; the error copies the
    // server's wrong-password message so callers treat both cases alike.
    if (!statement)
        throw db::DatabaseError(
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(roleName));
    return *statement;
}
