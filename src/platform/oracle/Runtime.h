#pragma once
// The SQL functions that give translated statements Oracle's semantics on SQLite, and the
// per-connection session state they read.
//
// Session state lives in the connection, in temp."ORA$SESSION"(NAME TEXT PRIMARY KEY, VALUE);
// any layer may read or write these rows with plain SQL:
//   USER                    the session user (default 'KADRO'), what USER returns
//   NLS_DATE_FORMAT         date <-> text conversions without a format (default 'DD/MM/YYYY')
//   NLS_NUMERIC_CHARACTERS  decimal and group characters (default ',.')
//   CLOCK_OFFSET_SECONDS    SYSDATE = workstation clock + this offset (default 0)
//   ENABLED_ROLES           comma-separated roles enabled by SET ROLE (default '')

#include "OraFormat.h"

struct sqlite3;

namespace oracle::runtime {

// Installs the functions and the session tables once per connection; later calls are no-ops.
void install(sqlite3 *db);

// The session's current settings, read from the connection.
Nls readNls(sqlite3 *db);
QString readSetting(sqlite3 *db, const char *name);
void writeSetting(sqlite3 *db, const char *name, const QString &value);
qint64 nowSeconds(sqlite3 *db);

QString rowidText(int tableTag, qint64 rowid);

} // namespace oracle::runtime
