// kadro-host: the small host program of the settlement module, and its command-line tools.
#include "Commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>

namespace {

struct Subcommand {
    const char *name;
    std::function<int(const QStringList &)> run;
};

int usage()
{
    QTextStream(stderr) << "usage: kadro-host [open|demo-db|sql|statement] [options]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // One name for every subcommand, so that they all find the same demo database and settings.
    QCoreApplication::setApplicationName(QStringLiteral("kadro"));

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const Subcommand subcommands[] = {
        {"open", host::runOpen},
        {"demo-db", host::runDemoDb},
        {"sql", host::runSql},
        {"statement", host::runStatement},
    };
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return host::runOpen(args);
    for (const auto &sub : subcommands) {
        if (args.first() == QLatin1String(sub.name))
            return sub.run(args.mid(1));
    }
    return usage();
}
