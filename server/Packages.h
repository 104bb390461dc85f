#pragma once
struct sqlite3;

namespace kadro::server {

// Registers the SQLite functions behind the server packages listed in "ORA$ROUTINES".
void registerPackages(sqlite3 *db);

} // namespace kadro::server
