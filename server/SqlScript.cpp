/*
 * Splits a script written in SQL*Plus style into statements using a hand-written character
 * scanner. splitSqlScript loops: skip blanks, comments and lone '/' lines; record the starting
 * line; then read either a statement ending in ';' or, when the text begins with BEGIN or DECLARE,
 * a block ending at a line holding only '/'. Every move goes through advance, which counts line
 * breaks, so the recorded line numbers stay correct. Pieces that trim to nothing, such as a bare
 * ';', are dropped.
 */
#include "SqlScript.h"

namespace kadro::server {

namespace {

class Scanner {
public:
    // Keeps a reference to the script, so the script must outlive the scanner.
    explicit Scanner(const QString &s) : m_s(s) {}

    bool atEnd() const { return m_pos >= m_s.size(); }
    qsizetype pos() const { return m_pos; }
    int line() const { return m_line; }

    // Skips blanks, comments and stray '/' lines between statements.
    void skipGaps()
    {
        while (!atEnd()) {
            const QChar c = m_s[m_pos];
            if (c.isSpace()) {
                advance();
            } else if (startsWith("--")) {
                while (!atEnd() && m_s[m_pos] != QLatin1Char('\n'))
                    advance();
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else if (c == QLatin1Char('/') && restOfLineBlank(m_pos + 1)) {
                advance();
            } else {
                return;
            }
        }
    }

    bool startsBlock() const
    {
        for (const char *word : {"BEGIN", "DECLARE"}) {
            const QString w = QString::fromLatin1(word);
            // The word must be followed by the end of the text or a character that cannot continue
            // an identifier, so BEGINNER or DECLARE_X starts an ordinary statement.
            if (m_s.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
                const qsizetype after = m_pos + w.size();
                if (after >= m_s.size() || !(m_s[after].isLetterOrNumber() || m_s[after] == QLatin1Char('_')))
                    return true;
            }
        }
        return false;
    }

    // Up to the ';' that ends the statement; returns the text before it.
    QString statement()
    {
        const qsizetype start = m_pos;
        while (!atEnd()) {
            const QChar c = m_s[m_pos];
            if (c == QLatin1Char(';')) {
                const QString text = m_s.mid(start, m_pos - start);
                advance();
                return text;
            }
            // Quotes and comments are skipped whole, so a ';' inside them, as in 'a;b', does not
            // end the statement.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                skipQuoted(c);
            else if (startsWith("--"))
                while (!atEnd() && m_s[m_pos] != QLatin1Char('\n'))
                    advance();
            else if (startsWith("/*"))
                skipBlockComment();
            else
                advance();
        }
        // Without a final ';', the rest of the script is the last statement.
        return m_s.mid(start);
    }

    // Up to the line holding only '/'; returns the block before that line.
    QString block()
    {
        const qsizetype start = m_pos;
        while (!atEnd()) {
            const qsizetype lineEnd = endOfLine(m_pos);
            // Semicolons mean nothing inside a block; only a line that trims to '/' ends it, and
            // that line is consumed but not returned.
            if (m_s.mid(m_pos, lineEnd - m_pos).trimmed() == QLatin1String("/")) {
                const QString text = m_s.mid(start, m_pos - start);
                // Stops at the line break after the '/', which the next skipGaps passes over.
                while (m_pos < lineEnd)
                    advance();
                return text;
            }
            while (m_pos < lineEnd)
                advance();
            if (!atEnd())
                advance();   // the line break
        }
        return m_s.mid(start);
    }

private:
    void advance()
    {
        if (m_s[m_pos] == QLatin1Char('\n'))
            ++m_line;
        ++m_pos;
    }
    bool startsWith(const char *two) const
    {
        // Needs two characters left, so at the last character it is always false.
        return m_pos + 1 < m_s.size() && m_s[m_pos] == QLatin1Char(two[0]) && m_s[m_pos + 1] == QLatin1Char(two[1]);
    }
    void skipBlockComment()
    {
        advance();
        advance();
        // An unterminated comment runs to the end of the script.
        while (!atEnd() && !startsWith("*/"))
            advance();
        if (!atEnd()) {
            advance();
            advance();
        }
    }
    void skipQuoted(QChar quote)
    {
        advance();
        while (!atEnd()) {
            if (m_s[m_pos] == quote) {
                advance();
                // Two quotes in a row, as in 'it''s', are an escaped quote: the second is stepped
                // over below and the scan goes on.
                if (atEnd() || m_s[m_pos] != quote)
                    return;   // a doubled quote stays inside
            }
            advance();
        }
    }
    qsizetype endOfLine(qsizetype from) const
    {
        const qsizetype nl = m_s.indexOf(QLatin1Char('\n'), from);
        return nl < 0 ? m_s.size() : nl;
    }
    bool restOfLineBlank(qsizetype from) const
    {
        // from - 1 is the '/' itself, so lineStartAt checks that only blanks come before the slash
        // on its line.
        return m_s.mid(from, endOfLine(from) - from).trimmed().isEmpty() && lineStartAt(from - 1);
    }
    bool lineStartAt(qsizetype at) const
    {
        // Reaching the start of the text also counts as the start of a line.
        for (qsizetype i = at - 1; i >= 0 && m_s[i] != QLatin1Char('\n'); --i)
            if (!m_s[i].isSpace())
                return false;
        return true;
    }

    const QString &m_s;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

QList<ScriptStatement> splitSqlScript(const QString &script)
{
    QList<ScriptStatement> statements;
    Scanner scanner(script);
    for (;;) {
        scanner.skipGaps();
        if (scanner.atEnd())
            break;
        ScriptStatement s;
        // The line is taken after skipGaps, so it points at the statement's first character and
        // not at a comment before it.
        s.line = scanner.line();
        s.block = scanner.startsBlock();
        s.text = (s.block ? scanner.block() : scanner.statement()).trimmed();
        if (!s.text.isEmpty())
            statements << s;
    }
    return statements;
}

} // namespace kadro::server
