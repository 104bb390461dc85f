#include "../Commands.h"

#include <QTextStream>

int host::runDemoDb(const QStringList &)
{
    QTextStream(stderr) << "kadro-host: this subcommand is not built yet\n";
    return 2;
}
