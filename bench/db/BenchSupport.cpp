/*
 * Measuring helpers for the database benchmarks: a median timer, heap and resident-memory readings
 * from glibc and /proc, and an order-independent checksum of result rows. RowChecksum values
 * append to one row buffer, so each row's values must be added and then closed with endRow before
 * the next row starts.
 */
#include "BenchSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

double medianMs(int runs, const std::function<void()> &call)
{
    // Untimed warm-up call; with an even run count the upper of the two middle times is returned.
    call();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

namespace {
// A line like "VmHWM:   20480 kB" yields 20480 * 1024 bytes; 0 when the file cannot be opened or
// the field is absent.
size_t statusField(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toULongLong() * 1024;
    }
    return 0;
}
} // namespace

size_t resetPeakRss()
{
    // Free heap is trimmed first for a lower baseline; writing "5" to clear_refs makes the kernel
    // reset VmHWM to the current RSS.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusField("VmRSS:");
}

size_t peakRss()
{
    return statusField("VmHWM:");
}

namespace {
QString numberText(double value)
{
    // Rounded cents: 12.346 and 12.35 both give "1235", and an integer 7 gives "700", so a value
    // matches whatever numeric type it arrives as.
    return QString::number(std::llround(value * 100));
}
} // namespace

void RowChecksum::addValue(const QVariant &value)
{
    // NULL or invalid becomes the \x01 marker rather than an empty text.
    if (!value.isValid() || value.isNull())
        m_row += QStringLiteral("\x01|");
    else if (value.typeId() == QMetaType::QDateTime)
        m_row += value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('|');
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
             || value.typeId() == QMetaType::Int)
        m_row += numberText(value.toDouble()) + QLatin1Char('|');
    else
        m_row += value.toString() + QLatin1Char('|');
}

void RowChecksum::addSqliteValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        m_row += QStringLiteral("\x01|");
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        m_row += numberText(sqlite3_column_double(statement, column)) + QLatin1Char('|');
        break;
    default: {
        const QString text = QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
        // the engine keeps no empty texts: '' is NULL
        m_row += (text.isEmpty() ? QStringLiteral("\x01") : text) + QLatin1Char('|');
    }
    }
}

void RowChecksum::endRow()
{
    // The MD5's first 8 bytes are summed with 64-bit wrap-around, which does not depend on row
    // order.
    const QByteArray digest = QCryptographicHash::hash(m_row.toUtf8(), QCryptographicHash::Md5);
    uint64_t h = 0;
    memcpy(&h, digest.constData(), sizeof h);
    m_sum += h;
    ++m_rows;
    m_row.clear();
}

void printFigure(const char *name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

} // namespace bench
