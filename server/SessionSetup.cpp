#include "SessionSetup.h"

#include "ServerError.h"
#include "ServerSettings.h"

#include "src/platform/oracle/OracleSession.h"

#include <QRegularExpression>

namespace kadro::server {

void startHostSession(oracle::Session &session, const ServerSettings &settings, double company)
{
    const QString role = settings.roleName();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!identifier.match(role).hasMatch())
        throw ServerError(QStringLiteral("invalid role name in the settings"));
    const auto password = settings.rolePassword();
    if (!password)
        throw ServerError(QStringLiteral("the role password is not set in %1").arg(settings.filePath()));
    // SET ROLE takes no bind; the password goes in as a quoted identifier, which cannot hold '"'.
    if (password->contains(QLatin1Char('"')) || password->contains(QLatin1Char('\n')))
        throw ServerError(QStringLiteral("the role password in the settings cannot be used"));
    session.execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, *password));
    session.execute(QStringLiteral("BEGIN KADRO.SET_NLS_PARAMETERS; END;"));
    session.execute(QStringLiteral("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;"),
                    {{QStringLiteral("empresa"), company}});
}

} // namespace kadro::server
