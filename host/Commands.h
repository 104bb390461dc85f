#pragma once
// kadro-host subcommands. Each takes the arguments after its name and returns the exit code.
#include <QStringList>

namespace host {
int runOpen(const QStringList &args);       // the settlement window (default subcommand)
int runDemoDb(const QStringList &args);     // demo-db PATH [--manifests N] [--seed S] [--empty]
int runSql(const QStringList &args);        // sql [--db PATH] [-f FILE] [--csv]
int runStatement(const QStringList &args);  // statement --db PATH --from ... --out FILE
}
