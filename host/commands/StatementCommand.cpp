/*
 * Reports that the statement subcommand is not built and exits with 2.
 */
#include "../Commands.h"

#include <QTextStream>

int host::runStatement(const QStringList &)
{
    QTextStream(stderr) << "kadro-host: this subcommand is not built yet\n";
    return 2;
}
