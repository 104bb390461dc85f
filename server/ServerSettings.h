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

} // namespace kadro::server
