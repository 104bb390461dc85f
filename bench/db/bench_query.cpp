// Statements through Query against the same rows from hand-written SQLite, and the memory of
// an open 100 000-row query against the rows' raw size.

#include "BenchSupport.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <utility>

#ifdef KADRO_BENCH_WITH_SERVER
#include "server/DemoDatabase.h"
#include "server/Server.h"
#endif

namespace {

// Row count of the memory database; an existing file is reused as is, so a new count only takes
// effect once the file is removed.
constexpr int memoryRows = 100000;

QString dataPath(const QString &name)
{
    // Generated databases live under this build-time directory and are reused between runs.
    return QDir(QStringLiteral(KADRO_BENCH_DATA_DIR)).filePath(name);
}

[[maybe_unused]] QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Extracts the raw sqlite3 pointer behind a Qt connection so hand-written statements run on the
// very same database; returns null when the driver's handle is not of type sqlite3*.
[[maybe_unused]] sqlite3 *handleOf(const QSqlDatabase &connection)
{
    const QVariant v = connection.driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Runs SQL that returns no rows; any failure prints SQLite's message and ends the process with
// status 1.
void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

// --- Memory of an open query ------------------------------------------------------------------

// Invoice-like rows: numbers, dates, short codes, names drawn from a customer list, and a
// free-text note on some rows.
void writeMemoryDatabase(const QString &path)
{
    // An existing file is reused, so the 100 000 inserts happen only on the first run.
    if (QFile::exists(path))
        return;
    sqlite3 *db = nullptr;
    // Rows go into a .tmp file that is renamed into place at the end, so an interrupted write
    // never leaves a partial file under the final name; a leftover .tmp is removed first.
    const QByteArray file = (path + QStringLiteral(".tmp")).toUtf8();
    QFile::remove(QString::fromUtf8(file));
    sqlite3_open(file.constData(), &db);
    // The table name contains a dot and stays one quoted identifier; the Oracle type names are
    // accepted by SQLite as declared types.
    exec(db, "CREATE TABLE \"BENCH.NOTA\" (SEQUENCIAL_NOTA_SAIDA NUMBER(10), NOTA_SAIDA NUMBER(10),"
             " SERIE VARCHAR2(3), CLIENTE VARCHAR2(60), VALOR_TOTAL NUMBER(15,2), DATA_EMISSAO DATE,"
             " SITUACAO CHAR(1), ESPECIE VARCHAR2(30), OBSERVACAO VARCHAR2(200))");
    // One transaction around all inserts, so they commit once instead of once per row.
    exec(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"BENCH.NOTA\" VALUES (?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    const char *species[] = {"BOLETO BANCARIO", "CARTEIRA", "CHEQUE", "A VISTA"};
    const char *status[] = {"G", "I", "C", "R"};
    // Fixed seed: the generated values, and so the raw size, are the same every time the file is
    // built.
    uint64_t seed = 42;
    auto random = [&seed] {
        // Each call advances the 64-bit state and returns its top 31 bits.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seed >> 33);
    };
    for (int i = 1; i <= memoryRows; ++i) {
        const QByteArray customer = QStringLiteral("CLIENTE %1 COMERCIO DE ALIMENTOS LTDA")
                                        .arg(random() % 5000).toUtf8();
        const QByteArray date = QDateTime(QDate(2024, 1, 1).addDays(random() % 365), QTime(0, 0))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const QByteArray note = QStringLiteral("Entrega %1 conferida pelo motorista").arg(i).toUtf8();
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_int64(insert, 2, 100000 + i);
        // Literals and the static arrays outlive the statement, so they are bound SQLITE_STATIC;
        // the loop's byte arrays are bound SQLITE_TRANSIENT so SQLite copies them.
        sqlite3_bind_text(insert, 3, "1", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, customer.constData(), -1, SQLITE_TRANSIENT);
        // Totals range from 0.00 to 9999.99 in one-cent steps.
        sqlite3_bind_double(insert, 5, double(random() % 1000000) / 100);
        sqlite3_bind_text(insert, 6, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, status[random() % 4], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, species[random() % 4], -1, SQLITE_STATIC);
        // One row in three carries the note; the rest store NULL, which rawSize counts as zero
        // bytes.
        if (i % 3 == 0)
            sqlite3_bind_text(insert, 9, note.constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 9);
        sqlite3_step(insert);
        // Reset readies the same prepared statement for the next row; every column is bound again
        // on each pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
    QFile::rename(QString::fromUtf8(file), path);
}

// Approximates the rows' payload: each non-null string costs 2 bytes per UTF-16 unit, so
// "CARTEIRA" counts 16, and every other non-null value counts 8.
size_t rawSize(db::Query &query)
{
    size_t bytes = 0;
    for (int row = 0; row < query.recordCount(); ++row) {
        for (int column = 0; column < query.fieldCount(); ++column) {
            const QVariant v = query.value(row, column);
            if (v.isNull())
                continue;
            bytes += v.typeId() == QMetaType::QString ? size_t(v.toString().size()) * 2 : 8;
        }
    }
    return bytes;
}

void measureMemory()
{
    const QString path = dataPath(QStringLiteral("bench-memory.db"));
    writeMemoryDatabase(path);
    {
        // A named Qt connection; db::Database attaches to it by that name.
        QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_memory"));
        host.setDatabaseName(path);
        host.open();
        db::Database database;
        database.attach(QStringLiteral("bench_memory"));
        db::Query query(database);
        query.setText(QStringLiteral("SELECT * FROM BENCH.NOTA"));
        query.open();   // the session and the translation are not the query's rows
        query.close();

        // Baselines are taken after the warm-up open and close, so the figures cover only what the
        // second open adds.
        const size_t heapBefore = bench::heapInUse();
        const size_t rssBefore = bench::resetPeakRss();
        query.open();
        const size_t peak = bench::peakRss();
        // Heap growth that is still held while the query stays open.
        const size_t held = bench::heapInUse() - heapBefore;
        const size_t raw = rawSize(query);

        bench::printFigure("query_rows", query.recordCount());
        bench::printFigure("query_raw_bytes", double(raw));
        bench::printFigure("query_store_bytes", double(query.rowMemoryUsage()));
        bench::printFigure("query_held_bytes", double(held));
        // held_memory_ratio compares the held heap with rawSize; memory_ratio compares the RSS
        // peak growth during the open, which also counts short-lived allocations.
        bench::printFigure("query_held_memory_ratio", double(held) / double(raw));
        bench::printFigure("query_memory_ratio", double(peak - rssBefore) / double(raw));
        query.close();
    }
    // Runs after the block has destroyed the QSqlDatabase copy, the Database and the Query, since
    // Qt's removeDatabase expects no live handle to the connection.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_memory"));
}

// --- The settlement statements ----------------------------------------------------------------

#ifdef KADRO_BENCH_WITH_SERVER

struct Period {
    QDate from;
    QDate to;
};

// One settlement statement in two forms: oracleText goes through db::Query, and nativeText is
// hand-written SQLite run by runNative.
struct Statement {
    const char *name;
    QString oracleText;
    QString nativeText;
};

// Returns the first listed .sql file under src/reports/sql whose name contains marker, ignoring
// case; an empty string when none does, which the caller reports and skips.
QString oracleStatement(const QString &marker)
{
    const QDir dir(QStringLiteral(KADRO_BENCH_SOURCE_DIR "/src/reports/sql"));
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        if (file.contains(marker, Qt::CaseInsensitive))
            return readText(dir.filePath(file));
    }
    return {};
}

// These five named values correspond to positions 1 to 5 that runNative binds, so both forms run
// with the same parameters.
void setParameters(db::Query &query, const Period &period)
{
    query.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(period.from);
    query.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(period.to);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(0);
    query.paramByName(QStringLiteral("IMPRIME_DATA_EMISSAO")).setAsString(QStringLiteral("E"));
    query.paramByName(QStringLiteral("TODOS_ROMANEIOS")).setAsFloat(1);
}

// Runs the native statement; with a checksum, every value goes into it.
qint64 runNative(sqlite3 *db, const QString &sql, const Period &period, bench::RowChecksum *checksum)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "native: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const QByteArray from = period.from.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    const QByteArray to = period.to.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    // Dates are bound as yyyy-MM-dd text at positions 1 and 2; position 6 gets both dates as
    // dd/MM/yyyy joined by " à ".
    const QByteArray periodText = (period.from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
                                   + period.to.toString(QStringLiteral("dd/MM/yyyy"))).toUtf8();
    // Positions 7 and 8 get today at midnight and the current time, read afresh on each call.
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_bind_text(statement, 1, from.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, to.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 3, 0);
    sqlite3_bind_text(statement, 4, "E", -1, SQLITE_STATIC);
    sqlite3_bind_int(statement, 5, 1);
    sqlite3_bind_text(statement, 6, periodText.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 7, today.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 8, now.constData(), -1, SQLITE_TRANSIENT);
    qint64 rows = 0;
    double sink = 0;
    // Without a checksum each value is still read, text by its byte length and everything else as
    // a double, and added into sink.
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            if (checksum) {
                checksum->addSqliteValue(statement, c);
            } else if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
                sink += sqlite3_column_bytes(statement, c);
            } else {
                sink += sqlite3_column_double(statement, c);
            }
        }
        if (checksum)
            checksum->endRow();
    }
    sqlite3_finalize(statement);
    // Comparing sink makes the returned count depend on every value read, so the reads cannot be
    // dropped as unused.
    return sink == -1 ? -1 : rows;
}

void runStatement(db::Database &database, sqlite3 *db, const Statement &statement, const Period &period)
{
    // Sets the text and parameters, then opens; the timed runs and the checksum run share it so
    // both execute the same statement.
    auto openQuery = [&](db::Query &query) {
        query.setText(statement.oracleText);
        setParameters(query, period);
        query.open();
    };
    qint64 queryRows = 0;
    // Each timed call builds a fresh Query, so every run pays for the whole open; medianMs adds
    // one untimed warm-up to the three runs.
    const double queryMs = bench::medianMs(3, [&] {
        db::Query query(database);
        openQuery(query);
        queryRows = query.recordCount();
    });
    const double nativeMs = bench::medianMs(3, [&] { runNative(db, statement.nativeText, period, nullptr); });

    // Checksums are built after timing, so hashing stays out of both times.
    bench::RowChecksum viaQuery;
    {
        db::Query query(database);
        openQuery(query);
        for (int row = 0; row < query.recordCount(); ++row) {
            for (int column = 0; column < query.fieldCount(); ++column)
                viaQuery.addValue(query.value(row, column));
            viaQuery.endRow();
        }
    }
    bench::RowChecksum native;
    runNative(db, statement.nativeText, period, &native);

    const std::string name = statement.name;
    bench::printFigure((name + "_rows").c_str(), double(queryRows));
    bench::printFigure((name + "_native_rows").c_str(), double(native.rows()));
    // 1 only when both row multisets agree in hash sum and in count.
    bench::printFigure((name + "_checksum_match").c_str(),
                       viaQuery.sum() == native.sum() && viaQuery.rows() == native.rows() ? 1 : 0);
    bench::printFigure((name + "_query_ms").c_str(), queryMs);
    bench::printFigure((name + "_native_ms").c_str(), nativeMs);
    // Above 1 when the Query path is slower than the hand-written one.
    bench::printFigure((name + "_ratio").c_str(), queryMs / nativeMs);
}

void measureStatements()
{
    // Kept between runs; the name changes with the demo database's indexes and statistics so
    // that an older file is not measured.
    const QString path = dataPath(QStringLiteral("bench-demo-2.db"));
    // Built only when absent: 10 000 manifests from seed 1, written once and then reused.
    if (!QFile::exists(path)) {
        kadro::server::DemoOptions options;
        options.manifests = 10000;
        options.seed = 1;
        options.rolePassword = QUuid::createUuid().toString();   // the benchmark never sets the role
        kadro::server::writeDemoDatabase(path, options);
    }
    const QString connectionName = QStringLiteral("bench_demo");
    {
        QSqlDatabase host = kadro::server::open(path, connectionName);
        // Hand-written statements use the raw handle of the same connection the Query uses.
        sqlite3 *db = handleOf(host);
        Period period;
        {
            sqlite3_stmt *s = nullptr;
            // The period runs from the first to the last date in ROMANEIO, taking the first 10
            // characters of DATA as an ISO date; the two counts are printed as the demo's size.
            sqlite3_prepare_v2(db, "SELECT MIN(substr(DATA, 1, 10)), MAX(substr(DATA, 1, 10)),"
                                   " COUNT(*), (SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\")"
                                   " FROM \"KADRO_VEN.ROMANEIO\"", -1, &s, nullptr);
            sqlite3_step(s);
            period.from = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), Qt::ISODate);
            period.to = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))), Qt::ISODate);
            bench::printFigure("demo_manifests", sqlite3_column_double(s, 2));
            bench::printFigure("demo_invoices", sqlite3_column_double(s, 3));
            sqlite3_finalize(s);
        }
        db::Database database;
        database.attach(connectionName);
        const QString nativeDir = QStringLiteral(KADRO_BENCH_SOURCE_DIR "/bench/db/native/");
        const Statement statements[] = {
            {"analytical", oracleStatement(QStringLiteral("analit")), readText(nativeDir + QStringLiteral("analytical.sql"))},
            {"synthetic", oracleStatement(QStringLiteral("sint")), readText(nativeDir + QStringLiteral("synthetic.sql"))},
        };
        // Trips are closed day by day on a database that holds months of them.
        const QDate day = period.to.addDays(-7);
        // The analytical statement again, under its own name, for the single day a week before the
        // last date.
        const Statement daily{"analytical_day", statements[0].oracleText, statements[0].nativeText};
        // Holds references into statements and daily, which both outlive the loop.
        const std::pair<const Statement &, Period> runs[] = {
            {statements[0], period}, {statements[1], period}, {daily, Period{day, day}}};
        for (const auto &[statement, runPeriod] : runs) {
            // A statement whose report file was not found is noted and skipped.
            if (statement.oracleText.isEmpty()) {
                std::printf("# %s: statement text not found under src/reports/sql\n", statement.name);
                continue;
            }
            // A DatabaseError in one statement is printed, and the remaining statements still run.
            try {
                runStatement(database, db, statement, runPeriod);
            } catch (const db::DatabaseError &e) {
                std::printf("# %s: %s\n", statement.name, e.what());
            }
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}

#endif

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef KADRO_BENCH_WITH_SERVER
    measureStatements();
#else
    std::printf("# settlement statements skipped: built without the embedded server\n");
#endif
    // Runs in every build, with or without the embedded server.
    measureMemory();
    return 0;
}
