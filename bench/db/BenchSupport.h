#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

struct sqlite3_stmt;

namespace bench {

// Milliseconds of the median of `runs` timed calls, after one untimed warm-up call.
double medianMs(int runs, const std::function<void()> &call);

// Heap bytes in use (malloc arenas and mmapped blocks).
size_t heapInUse();
// Resets the peak-RSS mark; returns the RSS now, in bytes.
size_t resetPeakRss();
size_t peakRss();

// Rows compared as a multiset: the sum of a hash of each row's canonical text (numbers to the
// cent, dates as YYYY-MM-DD HH:MM:SS, NULL apart from ''), so the row order does not matter.
class RowChecksum {
public:
    void addValue(const QVariant &value);
    void addSqliteValue(sqlite3_stmt *statement, int column);
    void endRow();
    uint64_t sum() const { return m_sum; }
    qint64 rows() const { return m_rows; }

private:
    QString m_row;
    uint64_t m_sum = 0;
    qint64 m_rows = 0;
};

void printFigure(const char *name, double value);

} // namespace bench
