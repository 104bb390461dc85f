/*
 * Turns SQL text into a flat vector of tokens in one left-to-right pass, skipping whitespace, line
 * comments and block comments. Each token records the offset where it starts and the offset just
 * past its last character. The vector always ends with an End token placed at the text's length.
 * Text that cannot be split into tokens throws OracleError carrying an Oracle error number, so no
 * partial token list is ever returned.
 */
#include "SqlLexer.h"

#include "OracleSession.h"

namespace oracle {

bool Token::isWord(const char *word) const
{
    return kind == Identifier && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char *symbol) const
{
    return kind == Symbol && text == QLatin1String(symbol);
}

static bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

QVector<Token> tokenize(const QString &sql)
{
    QVector<Token> tokens;
    const int n = sql.size();
    int i = 0;
    // The lambda captures i by reference, so a token's end is wherever i stands at push time;
    // every branch must advance i past the token before calling it.
    auto push = [&](Token::Kind kind, const QString &text, int begin) {
        tokens.push_back(Token{kind, text, begin, i});
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) { ++i; continue; }
        // A line comment runs up to the newline but leaves the newline for the whitespace skip; a
        // comment at the very end of the text consumes up to n.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // A block comment with no closing marker swallows the rest of the text instead of
            // raising an error.
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        const int begin = i;
        if (c == u'\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= n) throw OracleError(1756, QStringLiteral("quoted string not properly terminated"));
                if (sql[i] == u'\'') {
                    // A doubled quote inside a string is one literal quote, so 'it''s' yields the
                    // text it's; the surrounding quotes are not kept.
                    if (i + 1 < n && sql[i + 1] == u'\'') { text += u'\''; i += 2; continue; }
                    ++i;
                    break;
                }
                text += sql[i++];
            }
            push(Token::String, text, begin);
            continue;
        }
        if (c == u'"') {
            const int close = sql.indexOf(u'"', i + 1);
            if (close < 0) throw OracleError(1740, QStringLiteral("missing double quote in identifier"));
            i = close + 1;
            // The quoted name keeps its case and every character up to the first closing quote;
            // there is no doubled-quote escape here.
            const QString name = sql.mid(begin + 1, close - begin - 1);
            if (name.isEmpty()) throw OracleError(1741, QStringLiteral("illegal zero-length identifier"));
            push(Token::QuotedIdentifier, name, begin);
            continue;
        }
        // A number may start with a dot followed by a digit, so .5 is one Number token.
        if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && sql[i].isDigit()) ++i;
            // A dot followed by another dot is not taken, so 1..5 lexes as 1, then the symbol ".",
            // then .5.
            if (i < n && sql[i] == u'.' && !(i + 1 < n && sql[i + 1] == u'.')) {
                ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            // The exponent is taken only when digits follow the optional sign; in 1e the e is left
            // behind to start an identifier.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            push(Token::Number, sql.mid(begin, i - begin), begin);
            continue;
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql[i])) ++i;
            push(Token::Identifier, sql.mid(begin, i - begin), begin);
            continue;
        }
        // A colon not followed by = starts a bind variable; := falls through to the two-character
        // symbols. The bind's text excludes the colon, but its begin is the colon's offset.
        if (c == u':' && i + 1 < n && sql[i + 1] != u'=') {
            ++i;
            if (i < n && sql[i] == u'"') {
                const int close = sql.indexOf(u'"', i + 1);
                if (close < 0) throw OracleError(1740, QStringLiteral("missing double quote in identifier"));
                const QString name = sql.mid(i + 1, close - i - 1);
                i = close + 1;
                push(Token::Bind, name, begin);
                continue;
            }
            const int nameStart = i;
            while (i < n && isIdentPart(sql[i])) ++i;
            // A colon followed by no name characters, as in ": x", raises ORA-00911.
            if (i == nameStart) throw OracleError(911, QStringLiteral("invalid character"));
            push(Token::Bind, sql.mid(nameStart, i - nameStart), begin);
            continue;
        }
        // Two-character operators are tried before single characters so that <= is not split into
        // < and =; the text is kept as written, so != stays !=.
        static const char *const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", ":=", "=>"};
        bool matched = false;
        for (const char *op : twoChar) {
            if (i + 1 < n && sql[i] == QLatin1Char(op[0]) && sql[i + 1] == QLatin1Char(op[1])) {
                i += 2;
                push(Token::Symbol, QString::fromLatin1(op), begin);
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // Any character not listed, such as ? or [, falls through to ORA-00911.
        if (QStringLiteral("(),.;+-*/=<>%@").contains(c)) {
            ++i;
            push(Token::Symbol, QString(c), begin);
            continue;
        }
        throw OracleError(911, QStringLiteral("invalid character"));
    }
    // The End sentinel sits at offset n, so parser lookahead past the last real token always finds
    // End instead of running off the vector.
    tokens.push_back(Token{Token::End, QString(), n, n});
    return tokens;
}

} // namespace oracle
