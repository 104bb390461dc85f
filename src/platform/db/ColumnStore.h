#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace db {

// Rows of an open query, stored by column: numbers and dates as 8-byte words, texts as codes
// into a per-column arena of distinct texts, NULLs in a bitmap. Values of mixed kinds in one
// column fall back to QVariants.
class ColumnStore {
public:
    ColumnStore();
    ~ColumnStore();
    ColumnStore(ColumnStore &&) noexcept;
    ColumnStore &operator=(ColumnStore &&) noexcept;

    void reset(int columnCount);
    void appendRow(const QVariant *values);   // columnCount values
    void finish();                             // drops the load-time indexes

    int columnCount() const { return int(m_columns.size()); }
    qsizetype rowCount() const { return m_rows; }
    QVariant value(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const;

    size_t memoryUsage() const;   // bytes held, for measurements

private:
    class Column;
    std::vector<std::unique_ptr<Column>> m_columns;
    qsizetype m_rows = 0;
};

} // namespace db
