#pragma once
#include <QString>

#include <optional>

namespace kadro::server {

// The module's database settings file (INI, readable by its owner only): the role that a
// connection of the module's own enables and that role's password.
class ServerSettings {
public:
    explicit ServerSettings(QString filePath = defaultFilePath());

    static QString defaultFilePath();   // <user config dir>/kadro/kadro.ini

    QString roleName() const;                      // database/roleName, default KADRO_USER
    std::optional<QString> rolePassword() const;   // database/rolePassword, when set
    // The password in the file; when there is none, a new random one, written there first.
    QString rolePasswordOrCreate();

    QString filePath() const { return m_filePath; }
private:
    QString m_filePath;
};

// "SET ROLE role IDENTIFIED BY password". SET ROLE takes no binds, so the role must be a plain
// identifier and the password goes in as a quoted identifier, which cannot hold '"' or a line
// break; for anything else there is no statement.
std::optional<QString> setRoleStatement(const QString &role, const QString &password);

} // namespace kadro::server
