/*
 * Runs a script on a session one statement at a time, writing each result set as an aligned text
 * table or as CSV. run splits the script and passes each statement to runOne. The first exception
 * becomes a message on the error stream and a return of 1; output is flushed first, so earlier
 * results appear before the error. runOne wraps every statement except COMMIT or ROLLBACK in a
 * SQLite savepoint on the session's raw handle, reads all rows before releasing it, and only then
 * formats them.
 */
#include "SqlRunner.h"

#include "CsvWriter.h"
#include "SqlScript.h"
#include "SqliteHelpers.h"
#include "ValueText.h"

#include "src/platform/oracle/OracleSession.h"

#include <QTextStream>

namespace kadro::server {

namespace {

QString withoutTrailingBlanks(QString line)
{
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

void printTable(QTextStream &out, const QStringList &names, const QList<QVariantList> &rows)
{
    // Each column's width starts at its header length and grows to its widest cell: header ID with
    // values 7 and 1234 gives width 4.
    QList<qsizetype> widths;
    for (const QString &n : names)
        widths << n.size();
    QList<QStringList> texts;
    for (const QVariantList &row : rows) {
        QStringList line;
        for (int i = 0; i < row.size(); ++i) {
            line << valueText(row[i]);
            // Each row is expected to hold one value per column name, which is how runOne builds
            // it.
            widths[i] = std::max(widths[i], line.last().size());
        }
        texts << line;
    }
    QStringList header, rule;
    for (int i = 0; i < names.size(); ++i) {
        header << names[i].leftJustified(widths[i]);
        rule << QString(widths[i], QLatin1Char('-'));
    }
    // Trailing blanks left by padding the last column are cut; the dashed rule keeps its full
    // width.
    out << withoutTrailingBlanks(header.join(QLatin1Char(' '))) << '\n' << rule.join(QLatin1Char(' ')) << '\n';
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int i = 0; i < names.size(); ++i)
            cells << (isNumeric(rows[r][i]) ? texts[r][i].rightJustified(widths[i])
                                             : texts[r][i].leftJustified(widths[i]));
        out << withoutTrailingBlanks(cells.join(QLatin1Char(' '))) << '\n';
    }
    // The singular is used only for exactly one row: (0 linhas), (1 linha), (2 linhas).
    out << '(' << rows.size() << (rows.size() == 1 ? " linha)" : " linhas)") << "\n\n";
}

bool endsTransaction(const QString &text)
{
    // Only the first space-separated word decides, in any case, so "commit work" and "ROLLBACK TO
    // x" both count.
    const QString word = text.section(QLatin1Char(' '), 0, 0).toUpper();
    return word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK");
}

} // namespace

int SqlRunner::run(const QString &script, Format format)
{
    for (const ScriptStatement &s : splitSqlScript(script)) {
        try {
            runOne(s.text, format);
        } catch (const std::exception &e) {
            m_out.flush();
            m_err << e.what() << '\n';
            m_err.flush();
            return 1;
        }
    }
    m_out.flush();
    return 0;
}

void SqlRunner::runOne(const QString &text, Format format)
{
    // A savepoint of our own: a statement that fails half-way leaves nothing behind.
    sqlite3 *db = m_session.handle();
    // COMMIT and ROLLBACK run without a savepoint because they end the transaction a savepoint
    // would belong to.
    const bool guarded = !endsTransaction(text);
    if (guarded)
        execScript(db, QStringLiteral("SAVEPOINT kadro_sql_statement"));
    try {
        std::unique_ptr<oracle::Statement> st = m_session.prepare(text);
        st->execute();
        const QStringList names = st->columnNames();
        QList<QVariantList> rows;
        if (!names.isEmpty()) {
            while (st->next()) {
                QVariantList row;
                for (int i = 0; i < names.size(); ++i)
                    row << st->value(i);
                rows << row;
            }
        }
        // The statement is destroyed before RELEASE, so no open cursor remains while the savepoint
        // is released.
        st.reset();
        if (guarded)
            execScript(db, QStringLiteral("RELEASE kadro_sql_statement"));
        // Statements without result columns print nothing at all.
        if (names.isEmpty())
            return;
        if (format == Format::Csv) {
            CsvWriter csv(m_out);
            csv.writeHeader(names);
            for (const QVariantList &row : rows)
                csv.writeRow(row);
            // A bare CRLF after the rows gives the empty line that separates result sets.
            m_out << "\r\n";
        } else {
            printTable(m_out, names, rows);
        }
    } catch (...) {
        if (guarded) {
            try {
                // Undoes only this statement's changes and drops the savepoint. Errors from this
                // step are swallowed for the reason given below.
                execScript(db, QStringLiteral("ROLLBACK TO kadro_sql_statement; RELEASE kadro_sql_statement"));
            } catch (const std::exception &) {
                // The server undid the transaction itself: nothing of ours is left to undo.
            }
        }
        // The statement's own exception, not any error from the rollback, is what reaches run.
        throw;
    }
}

} // namespace kadro::server
