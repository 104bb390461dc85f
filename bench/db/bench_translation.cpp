// Translation of the settlement analytical statement: a fresh translation against a cached one.

#include "OracleSession.h"
#include "Translator.h"
#include "Catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString fixture(const char *name)
{
    // Fixtures are read from the source tree; a missing one ends the run with status 1.
    QFile f(QStringLiteral(KADRO_BENCH_SOURCE_DIR "/tests/platform/oracle/fixtures/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing fixture %s\n", name);
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// Median microseconds per call over `rounds` rounds of `calls` calls.
template <typename F>
double medianMicros(int rounds, int calls, F &&call)
{
    // One untimed call first; each round's time is divided by calls, and the median round is
    // returned, e.g. 20 calls in 300 µs give 15 µs.
    call();
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i) call();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0 / calls);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    // An in-memory database, so the schema fixture builds the tables afresh each run.
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) return 1;
    {
        oracle::Session session(db);
        const QByteArray schema = fixture("settlement_schema.sql").toUtf8();
        char *error = nullptr;
        if (sqlite3_exec(session.handle(), schema.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", error);
            return 1;
        }
        const QString sql = fixture("settlement_analytical.sql");
        // Types of the named parameters in the statement, handed to both translation paths.
        const QHash<QString, oracle::Type> types{{"DATA_INICIAL", oracle::Type::Date}, {"DATA_FINAL", oracle::Type::Date},
                                                 {"CODIGO_EMPRESA", oracle::Type::Number}, {"IMPRIME_DATA_EMISSAO", oracle::Type::Text},
                                                 {"TODOS_ROMANEIOS", oracle::Type::Number}};
        oracle::Catalogue catalogue;
        // The catalogue is read from the schema once, outside the timing, so the fresh figure
        // covers the translation alone.
        catalogue.refresh(session.handle());
        // The fresh path gets 20 calls per round and the session path 2000, each over 9 rounds.
        const double uncached = medianMicros(9, 20, [&] { oracle::translate(sql, types, catalogue); });
        const double cached = medianMicros(9, 2000, [&] { session.translate(sql, types); });
        std::printf("translation_uncached_us: %.1f\n", uncached);
        std::printf("translation_cached_us: %.2f\n", cached);
        std::printf("translation_cached_vs_uncached_ratio: %.4f\n", cached / uncached);
    }
    // The handle is released, and the session's block has already ended, before the connection is
    // removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
