#pragma once
// Where a connection of the module's own goes, and the role it enables: settings of this
// installation, kept in the module's settings file (readable by its owner only), never in code.
//   [connection] driver (QSQLITE), databaseName (the demo database on QSQLITE), serverName,
//                userName, password
//   [database]   roleName (KADRO_USER), rolePassword
#include <QString>

struct InstallationSettings {
    QString driver;
    QString databaseName;
    QString serverName;
    QString userName;
    QString password;
    QString roleName;
    QString rolePassword;

    static InstallationSettings read();

    // "SET ROLE ... IDENTIFIED BY ..." for this role. SET ROLE takes no binds, so the role must be
    // a plain identifier and the password is written as a quoted identifier; anything else is
    // refused as the server would refuse a wrong password.
    QString setRoleStatement() const;
};
