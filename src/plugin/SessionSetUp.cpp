/*
 * Prepares a session on the given connection with one query that runs the installation's role
 * statement, then the national-language block, then the company call. If an execSql fails, the
 * statements after it do not run.
 */
#include "SessionSetUp.h"

#include "InstallationSettings.h"

#include "platform/db/Query.h"

void setUpSession(db::Database &database, const InstallationSettings &settings, double company)
{
    db::Query query(database);
    query.setText(settings.setRoleStatement());
    query.execSql();
    query.setText(QStringLiteral("BEGIN KADRO.SET_NLS_PARAMETERS; END;"));
    query.execSql();
    setSessionCompany(database, company);
}

// The company goes in as a float parameter, so a code such as 12 is sent as 12.0 to the procedure.
void setSessionCompany(db::Database &database, double company)
{
    db::Query query(database);
    query.setText(QStringLiteral("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    query.execSql();
}
