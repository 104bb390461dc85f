/*
 * Statements run on a connection of this driver pass through createResult into a RecordingResult,
 * whose exec appends each one to the process-wide log and asks the process-wide script for the
 * rows to serve. Rows are then read back by index through fetch and data. Because the log and the
 * script are function-local statics shared by every connection, a test sets the script before
 * running statements and reads or clears the log itself. install must run before a connection is
 * opened under the driver's name.
 */
#pragma once
// A Qt SQL driver that stands for a real server: it records every statement exactly as sent,
// with its bound values, and answers each one with the rows a test scripts. Statements on a
// connection that is not SQLite reach the driver unchanged, so the texts seen here are those a
// production server would receive.
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <functional>
#include <vector>

struct RecordedStatement {
    QString sql;
    QVariantMap binds;   // placeholder (":name") to value
};

struct ScriptedRows {
    QStringList columns;
    QList<QVariantList> rows;
    QString error;   // non-empty: the statement fails with this text
};

class RecordingDriver : public QSqlDriver {
public:
    static constexpr const char *name = "KADRO_RECORDING";

    // Function-local static: created on first use and shared by every result of this driver, it
    // grows until a caller clears it.
    static std::vector<RecordedStatement> &statements()
    {
        static std::vector<RecordedStatement> log;
        return log;
    }
    // May be left empty; exec then answers with no columns and no rows, a successful statement
    // that returns nothing.
    static std::function<ScriptedRows(const QString &sql)> &script()
    {
        static std::function<ScriptedRows(const QString &)> answer;
        return answer;
    }
    static void install()
    {
        // Checking first keeps a repeated install from registering a second creator under the same
        // name.
        if (!QSqlDatabase::isDriverAvailable(QLatin1String(name)))
            QSqlDatabase::registerSqlDriver(QLatin1String(name), new QSqlDriverCreator<RecordingDriver>);
    }

    bool hasFeature(DriverFeature feature) const override
    {
        // Only these two features are claimed; every other feature, transactions included, reports
        // false.
        return feature == PreparedQueries || feature == NamedPlaceholders;
    }
    bool open(const QString &, const QString &, const QString &, const QString &, int, const QString &) override
    {
        // Connection parameters are ignored and opening never fails.
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult *createResult() const override;
};

class RecordingResult : public QSqlResult {
public:
    explicit RecordingResult(const QSqlDriver *driver) : QSqlResult(driver) {}

protected:
    bool exec() override
    {
        // Bound values are copied at exec time, so each log entry keeps the values of that run
        // even when the query is re-bound and executed again.
        RecordedStatement statement{lastQuery(), {}};
        for (int i = 0; i < boundValueCount(); ++i)
            statement.binds.insert(boundValueName(i), boundValue(i));
        RecordingDriver::statements().push_back(statement);
        // With no script set, the default ScriptedRows has no columns, no rows and no error.
        m_answer = RecordingDriver::script() ? RecordingDriver::script()(statement.sql) : ScriptedRows{};
        if (!m_answer.error.isEmpty()) {
            // The statement was logged before this point, so failed statements appear in the log
            // too.
            setLastError(QSqlError(m_answer.error, m_answer.error, QSqlError::StatementError));
            return false;
        }
        setActive(true);
        // Only an answer with column names is marked as a SELECT; rows scripted without columns
        // are not offered for fetching.
        setSelect(!m_answer.columns.isEmpty());
        setAt(QSql::BeforeFirstRow);
        return true;
    }
    // Reads the row the last successful fetch selected; fetch refuses indexes outside the scripted
    // rows.
    QVariant data(int i) override { return m_answer.rows.at(at()).at(i); }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &sql) override { return prepare(sql) && exec(); }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_answer.rows.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With zero rows this asks for -1, which fetch rejects.
    bool fetchLast() override { return fetch(int(m_answer.rows.size()) - 1); }
    int size() override { return int(m_answer.rows.size()); }
    int numRowsAffected() override { return 0; }
    QSqlRecord record() const override
    {
        QSqlRecord record;
        for (qsizetype c = 0; c < m_answer.columns.size(); ++c) {
            // Each field takes its type from the first row's value; with no rows the field type is
            // invalid.
            const QVariant sample = m_answer.rows.isEmpty() ? QVariant() : m_answer.rows.first().at(c);
            record.append(QSqlField(m_answer.columns.at(c), sample.metaType()));
        }
        return record;
    }

private:
    ScriptedRows m_answer;
};

inline QSqlResult *RecordingDriver::createResult() const
{
    return new RecordingResult(this);
}
