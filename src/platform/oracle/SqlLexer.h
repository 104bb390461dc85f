#pragma once
// Tokens of Oracle SQL and PL/SQL block text. Comments are dropped here, so the lookup markers
// and optimizer hints never reach the parser.

#include <QString>
#include <QVector>

namespace oracle {

struct Token {
    enum Kind { End, Identifier, QuotedIdentifier, String, Number, Bind, Symbol };
    Kind kind = End;
    QString text;      // identifier as written (unquoted); string/quoted identifier unescaped
    int begin = 0;     // offsets in the source text, for naming unaliased expressions
    int end = 0;

    bool isWord(const char *word) const;     // unquoted identifier, any case
    bool isSymbol(const char *symbol) const;
    QString upper() const { return text.toUpper(); }
};

// Throws OracleError (ORA-01756, ORA-00911) on text that cannot be tokenized.
QVector<Token> tokenize(const QString &sql);

} // namespace oracle
