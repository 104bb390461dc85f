#include "InstallationSettings.h"

#include "server/DemoDatabase.h"
#include "server/ServerSettings.h"

#include <QSettings>

InstallationSettings InstallationSettings::read()
{
    kadro::server::ServerSettings server;
    QSettings file(server.filePath(), QSettings::IniFormat);
    InstallationSettings s;
    s.driver = file.value(QStringLiteral("connection/driver"), QStringLiteral("QSQLITE")).toString();
    s.databaseName = file.value(QStringLiteral("connection/databaseName")).toString();
    if (s.databaseName.isEmpty() && s.driver == QLatin1String("QSQLITE"))
        s.databaseName = kadro::server::demoDatabasePath();
    s.serverName = file.value(QStringLiteral("connection/serverName")).toString();
    s.userName = file.value(QStringLiteral("connection/userName")).toString();
    s.password = file.value(QStringLiteral("connection/password")).toString();
    s.roleName = server.roleName();
    s.rolePassword = server.rolePassword().value_or(QString());
    return s;
}
