#pragma once

#include "ColumnStore.h"
#include "Field.h"
#include "ParameterList.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;

// A statement on a Database: its text as a list of lines (sent joined with "\n"), its named
// parameters, and, once open, its rows with a current-row cursor. Rows may be edited locally;
// local edits are never written to the database and go with close or reopen.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Database &database, QObject *parent = nullptr);
    ~Query() override;

    Database *database() const { return m_database; }

    // Text. Every change closes the query and re-reads the parameters, keeping values by name.
    QStringList sql() const { return m_sql; }
    QString text() const { return m_sql.join(QLatin1Char('\n')); }
    void setSql(const QStringList &lines);
    void setText(const QString &text);   // split into lines
    void clearSql() { setSql({}); }
    void appendLine(const QString &line);
    void insertLine(int index, const QString &line);
    void removeLine(int index);

    ParameterList &params() { return m_params; }
    const ParameterList &params() const { return m_params; }
    Parameter &paramByName(const QString &name) { return m_params.byName(name); }

    void open();
    void close();
    bool isActive() const { return m_active; }
    int execSql();   // statements without rows; returns rows affected
    void setAfterOpen(std::function<void(Query &)> afterOpen);

    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index);
    Field &fieldByName(const QString &name);   // without case; throws when absent
    Field *findField(const QString &name);
    QStringList fieldNames() const;

    // Navigation in the manner of a dataset: bof and eof are flags set by moving past the ends.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return int(m_rows.rowCount()); }
    int recNo() const;   // 1-based; 0 on an empty result
    void setRecNo(int recNo);

    // Any row, with its local edits; for grids and reports.
    QVariant value(int row, int column) const;
    void setLocalValue(int row, int column, const QVariant &value);
    bool hasLocalEdits() const { return !m_edits.isEmpty(); }

    // The current row, for fields
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &value);

    size_t rowMemoryUsage() const { return m_rows.memoryUsage(); }
    void forgetDatabase();   // its database is going away

signals:
    void opened();
    void closed();
    void localValueChanged(int row, int column);
    void currentRowChanged(int row);

private:
    Database &requireDatabase() const;
    void requireActive() const;
    void textChanged();
    void moveTo(int row);

    Database *m_database;
    QStringList m_sql;
    ParameterList m_params;
    std::function<void(Query &)> m_afterOpen;

    bool m_active = false;
    ColumnStore m_rows;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<quint64, QVariant> m_edits;   // row << 32 | column
    int m_row = 0;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace db
