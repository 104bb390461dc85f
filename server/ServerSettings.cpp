/*
 * Reads and writes the module's INI settings through QSettings. Each read opens a fresh QSettings,
 * so every call sees the file as it is at that moment. rolePasswordOrCreate returns the stored
 * password, or generates a 24-character random one; it first makes sure the file exists with
 * owner-only rights, and only then writes the secret. setRoleStatement builds the SET ROLE text
 * only when the role and password fit the quoting it relies on.
 */
#include "ServerSettings.h"

#include "ServerError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace kadro::server {

namespace {
const QString roleNameKey = QStringLiteral("database/roleName");
const QString rolePasswordKey = QStringLiteral("database/rolePassword");
constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString randomPassword()
{
    static const char alphabet[] =
        "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}
} // namespace

ServerSettings::ServerSettings(QString filePath) : m_filePath(std::move(filePath)) {}

QString ServerSettings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kadro/kadro.ini");
}

QString ServerSettings::roleName() const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    return settings.value(roleNameKey, QStringLiteral("KADRO_USER")).toString();
}

std::optional<QString> ServerSettings::rolePassword() const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    // contains separates a missing key from an empty value. An empty stored password comes back as
    // an empty string, not as nullopt.
    if (!settings.contains(rolePasswordKey))
        return std::nullopt;
    return settings.value(rolePasswordKey).toString();
}

QString ServerSettings::rolePasswordOrCreate()
{
    if (const auto existing = rolePassword())
        return *existing;
    const QString password = randomPassword();
    // The file exists with owner-only rights before the secret goes into it.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    {
        QFile file(m_filePath);
        // Append mode creates a missing file without cutting off existing settings, so the rights
        // can be narrowed before anything secret is written.
        if (!file.open(QIODevice::Append) || !file.setPermissions(ownerOnly))
            throw ServerError(QStringLiteral("cannot write the settings file %1").arg(m_filePath));
    }
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(rolePasswordKey, password);
    // sync writes the file now, so a failure shows in status() here rather than later when the
    // object is destroyed.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw ServerError(QStringLiteral("cannot write the settings file %1").arg(m_filePath));
    // The owner-only rights are applied again after QSettings has written the file. The result of
    // this call is not checked.
    QFile::setPermissions(m_filePath, ownerOnly);
    return password;
}

std::optional<QString> setRoleStatement(const QString &role, const QString &password)
{
    // The role must start with a letter, followed by up to 29 letters, digits, '_', '$' or '#' (30
    // characters at most). KADRO_USER passes; 1ROLE or a name with a space does not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!identifier.match(role).hasMatch() || password.isEmpty()
        || password.contains(QLatin1Char('"')) || password.contains(QLatin1Char('\n')))
        return std::nullopt;
    // The password goes between double quotes. The checks above keep it from closing the quote or
    // breaking the line.
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
}

} // namespace kadro::server
