/*
 * Implements demo-db: it parses a path and options into DemoOptions, takes the role name and
 * password from ServerSettings, and has writeDemoDatabase create the file. It returns 2 on bad
 * arguments and 1 when writing fails.
 */
#include "../Commands.h"

#include "server/DemoDatabase.h"
#include "server/ServerError.h"
#include "server/ServerSettings.h"

#include <QTextStream>

namespace {

// Consumes the next argument as an unsigned number and advances i past it. It returns false when
// no argument follows or the argument is not a number, so "--seed" as the last argument fails.
bool readNumber(const QStringList &args, int &i, qulonglong &value)
{
    bool ok = false;
    if (i + 1 < args.size())
        value = args[++i].toULongLong(&ok);
    return ok;
}

} // namespace

// demo-db PATH [--manifests N] [--seed S] [--empty]
int host::runDemoDb(const QStringList &args)
{
    QTextStream err(stderr);
    kadro::server::DemoOptions options;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        qulonglong number = 0;
        if (a == QLatin1String("--manifests")) {
            // The upper bound keeps the value within int before the cast below.
            if (!readNumber(args, i, number) || number > 1000000) {
                err << "kadro-host demo-db: --manifests takes a number of manifests\n";
                return 2;
            }
            options.manifests = int(number);
        } else if (a == QLatin1String("--seed")) {
            if (!readNumber(args, i, number)) {
                err << "kadro-host demo-db: --seed takes a number\n";
                return 2;
            }
            options.seed = number;
        } else if (a == QLatin1String("--empty")) {
            options.empty = true;
        } else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            path = a;
        } else {
            err << "kadro-host demo-db: unknown argument " << a << "\n";
            return 2;
        }
    }
    if (path.isEmpty()) {
        err << "usage: kadro-host demo-db PATH [--manifests N] [--seed S] [--empty]\n";
        return 2;
    }
    try {
        kadro::server::ServerSettings settings;
        options.roleName = settings.roleName();
        options.rolePassword = settings.rolePasswordOrCreate();
        kadro::server::writeDemoDatabase(path, options);
    } catch (const std::exception &e) {
        err << "kadro-host demo-db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
