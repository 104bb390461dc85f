/*
 * Prepares a host session in a fixed order: it enables the role with the stored password, runs the
 * NLS setup block, and sets the company through a bind.
 */
#include "SessionSetup.h"

#include "ServerError.h"
#include "ServerSettings.h"

#include "src/platform/oracle/OracleSession.h"


namespace kadro::server {

void startHostSession(oracle::Session &session, const ServerSettings &settings, double company)
{
    // Uses rolePassword, not rolePasswordOrCreate, so a password is never generated here. A
    // missing or rejected password throws before anything reaches the session.
    const auto password = settings.rolePassword();
    if (!password)
        throw ServerError(QStringLiteral("the role password is not set in %1").arg(settings.filePath()));
    const auto setRole = setRoleStatement(settings.roleName(), *password);
    if (!setRole)
        throw ServerError(QStringLiteral("the role or its password in the settings cannot be used"));
    session.execute(*setRole);
    session.execute(QStringLiteral("BEGIN KADRO.SET_NLS_PARAMETERS; END;"));
    session.execute(QStringLiteral("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;"),
                    {{QStringLiteral("empresa"), company}});
}

} // namespace kadro::server
