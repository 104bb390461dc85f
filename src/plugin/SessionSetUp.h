#pragma once
// What a session needs before the module's statements run on it: the module's role, the
// national-language settings and the current company. The host does it on its own connection;
// the data module after a connection of its own.
class InstallationSettings;

namespace db { class Database; }

// Three statements, each by itself, in this order; the first error stops the rest.
void setUpSession(db::Database &database, const InstallationSettings &settings, double company);
// The last of them alone: makes a company the session's current one.
void setSessionCompany(db::Database &database, double company);
