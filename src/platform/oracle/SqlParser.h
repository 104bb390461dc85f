#pragma once
// Recursive-descent parser for the Oracle statements of the module: queries, DML, anonymous
// blocks of calls and DML, SET ROLE, COMMIT, ROLLBACK. Errors are the server's syntax errors.

#include "SqlAst.h"
#include "SqlLexer.h"

namespace oracle {

class SqlParser {
public:
    explicit SqlParser(const QString &sql);
    ast::StmtPtr parseStatement();

private:
    const Token &peek(int ahead = 0) const;
    const Token &take();
    bool acceptWord(const char *word);
    bool acceptSymbol(const char *symbol);
    void expectWord(const char *word, int code, const char *message);
    void expectSymbol(const char *symbol);
    [[noreturn]] void fail(int code, const char *message) const;
    bool atReserved() const;

    ast::StmtPtr parseOne(bool inBlock);
    ast::StmtPtr parseBlock();
    ast::StmtPtr parseInsert();
    ast::StmtPtr parseUpdate();
    ast::StmtPtr parseDelete();
    ast::StmtPtr parseSetRole();

    ast::QueryPtr parseQuery();           // with ORDER BY
    ast::QueryPtr parseSetExpression();
    ast::QueryPtr parseQueryTerm();
    ast::QueryPtr parseSelect();
    void parseFrom(ast::Query &query);
    void parseFromItem(ast::FromItem &item);
    void parseOrderBy(std::vector<ast::OrderItem> &out);
    QVector<ast::Name> parseNameChain();
    bool parseAlias(ast::Name &alias, bool allowAs);

    ast::ExprPtr parseExpr();             // OR level
    ast::ExprPtr parseAnd();
    ast::ExprPtr parseNot();
    ast::ExprPtr parsePredicate();
    ast::ExprPtr parseAdditive();
    ast::ExprPtr parseMultiplicative();
    ast::ExprPtr parseUnary();
    ast::ExprPtr parsePrimary();
    ast::ExprPtr parseCase(int begin);
    ast::ExprPtr parseFunctionArgs(ast::ExprPtr call);
    ast::ExprPtr finish(ast::ExprPtr e, int begin);

    QString m_sql;
    QVector<Token> m_tokens;
    int m_pos = 0;
};

} // namespace oracle
