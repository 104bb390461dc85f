/*
 * Recursive-descent parser that builds the ast statement tree for one statement from the lexer's
 * tokens. The constructor tokenizes the whole text, and m_pos then walks the token vector; peek
 * and take never move past the final End token. Expressions descend through precedence levels OR,
 * AND, NOT, predicate, additive, multiplicative, unary and primary, and each node records its
 * source span through finish. Every syntax error throws OracleError with an Oracle-style code and
 * message, so parsing stops at the first error.
 */
#include "SqlParser.h"

#include "OracleSession.h"

namespace oracle {

using namespace ast;

namespace {
// Words that may not serve as an unquoted alias or start a bare expression. atReserved matches
// them case-insensitively against unquoted identifiers only, so a quoted "SELECT" is never treated
// as reserved.
const char *const kReserved[] = {
    "SELECT", "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "AND", "OR",
    "NOT", "ON", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "OUTER", "AS", "BY", "IS", "IN",
    "LIKE", "BETWEEN", "NULL", "CONNECT", "START", "FOR", "INTO", "VALUES", "SET", "WHEN", "THEN",
    "ELSE", "END", "CASE", "DISTINCT", "ALL", "ESCAPE", "EXISTS", "PRIOR", "WITH", "ASC", "DESC",
    "NULLS", "UNIQUE"};
}

// Tokenizing happens here, so lexer errors are thrown from the constructor before any parse method
// runs.
SqlParser::SqlParser(const QString &sql) : m_sql(sql), m_tokens(tokenize(sql)) {}

const Token &SqlParser::peek(int ahead) const
{
    // Lookahead is clamped to the last token, which is End, so peek(k) is valid for any k.
    const int i = std::min<int>(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

const Token &SqlParser::take()
{
    const Token &t = m_tokens[m_pos];
    // Once m_pos reaches End it stays there, and further take calls keep returning End.
    if (m_pos < m_tokens.size() - 1) ++m_pos;
    return t;
}

bool SqlParser::acceptWord(const char *word)
{
    if (peek().isWord(word)) { take(); return true; }
    return false;
}

bool SqlParser::acceptSymbol(const char *symbol)
{
    if (peek().isSymbol(symbol)) { take(); return true; }
    return false;
}

void SqlParser::expectWord(const char *word, int code, const char *message)
{
    if (!acceptWord(word)) fail(code, message);
}

void SqlParser::expectSymbol(const char *symbol)
{
    if (acceptSymbol(symbol)) return;
    // A missing ")" maps to 907, "(" to 906 and "," to 917; any other expected symbol reports 936.
    if (QLatin1String(symbol) == QLatin1String(")")) fail(907, "missing right parenthesis");
    if (QLatin1String(symbol) == QLatin1String("(")) fail(906, "missing left parenthesis");
    if (QLatin1String(symbol) == QLatin1String(",")) fail(917, "missing comma");
    fail(936, "missing expression");
}

void SqlParser::fail(int code, const char *message) const
{
    throw OracleError(code, QString::fromLatin1(message));
}

bool SqlParser::atReserved() const
{
    const Token &t = peek();
    if (t.kind != Token::Identifier) return false;
    for (const char *w : kReserved)
        if (t.isWord(w)) return true;
    return false;
}

StmtPtr SqlParser::parseStatement()
{
    // Empty text, or text made only of comments, reaches here as a lone End and is rejected with
    // ORA-00900.
    if (peek().kind == Token::End) fail(900, "invalid SQL statement");
    StmtPtr st = parseOne(false);
    // parseBlock already consumes the block's own semicolon, so this also accepts one extra ";"
    // after END;. Any token left after that is an error.
    acceptSymbol(";");   // tolerated after a plain statement; a block needs it anyway
    if (peek().kind != Token::End) {
        if (st->kind == Stmt::Block) fail(6550, "line 1, column 1: PLS-00103: Encountered the symbol after end of block");
        fail(933, "SQL command not properly ended");
    }
    return st;
}

StmtPtr SqlParser::parseOne(bool inBlock)
{
    const Token &t = peek();
    // A leading "(" starts a parenthesized query only at top level. Inside a block, a SELECT is
    // rejected because there is no INTO form.
    if (t.isWord("SELECT") || t.isWord("WITH") || (t.isSymbol("(") && !inBlock)) {
        if (inBlock) fail(6550, "PLS-00428: an INTO clause is expected in this SELECT statement");
        auto st = std::make_unique<Stmt>(Stmt::Select);
        st->query = parseQuery();
        // FOR UPDATE [OF column] [NOWAIT] is consumed but not recorded in the Stmt.
        if (acceptWord("FOR")) {
            expectWord("UPDATE", 933, "SQL command not properly ended");
            if (acceptWord("OF")) parseNameChain();
            acceptWord("NOWAIT");
        }
        return st;
    }
    if (t.isWord("INSERT")) return parseInsert();
    if (t.isWord("UPDATE")) return parseUpdate();
    if (t.isWord("DELETE")) return parseDelete();
    if (t.isWord("BEGIN") || t.isWord("DECLARE")) {
        if (inBlock && t.isWord("DECLARE")) fail(6550, "PLS-00103: Encountered the symbol \"DECLARE\"");
        return parseBlock();
    }
    if (t.isWord("COMMIT") || t.isWord("ROLLBACK")) {
        const bool commit = t.isWord("COMMIT");
        take();
        acceptWord("WORK");
        return std::make_unique<Stmt>(commit ? Stmt::Commit : Stmt::Rollback);
    }
    // Inside a block, SET is not handled here and instead reaches the procedure-call branch below
    // as an ordinary name.
    if (t.isWord("SET") && !inBlock) return parseSetRole();
    if (inBlock) {
        if (t.isWord("NULL")) { take(); return std::make_unique<Stmt>(Stmt::Null); }
        // A call is a name chain with optional arguments. Without parentheses it stays a Function
        // node with hasParens false and no args.
        if (t.kind == Token::Identifier || t.kind == Token::QuotedIdentifier) {
            auto st = std::make_unique<Stmt>(Stmt::Call);
            const int begin = peek().begin;
            auto call = std::make_unique<Expr>(Expr::Function);
            call->names = parseNameChain();
            if (peek().isSymbol("(")) call = parseFunctionArgs(std::move(call));
            st->call = finish(std::move(call), begin);
            return st;
        }
        fail(6550, "PLS-00103: Encountered an unexpected symbol");
    }
    // fail always throws, so control never leaves this function without a statement.
    fail(900, "invalid SQL statement");
}

StmtPtr SqlParser::parseBlock()
{
    // Any DECLARE section is rejected here. A nested DECLARE inside a block is already refused in
    // parseOne with a different message.
    if (acceptWord("DECLARE")) fail(6550, "PLS-00103: declarations are not supported here");
    expectWord("BEGIN", 900, "invalid SQL statement");
    auto block = std::make_unique<Stmt>(Stmt::Block);
    // Each body statement must be followed by ";". Reaching End before END reports end-of-file.
    while (!peek().isWord("END")) {
        if (peek().kind == Token::End) fail(6550, "PLS-00103: Encountered the symbol \"end-of-file\"");
        block->body.push_back(parseOne(true));
        if (!acceptSymbol(";")) fail(6550, "PLS-00103: Encountered an unexpected symbol when expecting \";\"");
    }
    take();
    // An empty BEGIN END is rejected only after END has been consumed.
    if (block->body.empty()) fail(6550, "PLS-00103: Encountered the symbol \"END\"");
    // An optional label after END is one identifier, skipped without checking it against anything;
    // the block's own ";" is still required after it.
    if (peek().kind == Token::Identifier && !peek().isWord("END")) take();  // END label;
    if (!acceptSymbol(";")) fail(6550, "PLS-00103: Encountered the symbol \"end-of-file\" when expecting \";\"");
    return block;
}

StmtPtr SqlParser::parseSetRole()
{
    take();   // SET
    expectWord("ROLE", 922, "missing or invalid option");
    auto st = std::make_unique<Stmt>(Stmt::SetRole);
    const Token &role = take();
    if (role.kind != Token::Identifier && role.kind != Token::QuotedIdentifier) fail(1937, "missing or invalid role name");
    // An unquoted role is upper-cased and a quoted one keeps its case. The password below is kept
    // exactly as written, including a Number token's digits.
    st->role = role.kind == Token::Identifier ? role.upper() : role.text;
    if (acceptWord("IDENTIFIED")) {
        expectWord("BY", 922, "missing or invalid option");
        const Token &pw = take();
        if (pw.kind != Token::Identifier && pw.kind != Token::QuotedIdentifier && pw.kind != Token::Number)
            fail(988, "missing or invalid password(s)");
        st->password = pw.text;
    }
    return st;
}

StmtPtr SqlParser::parseInsert()
{
    take();
    expectWord("INTO", 925, "missing INTO keyword");
    auto st = std::make_unique<Stmt>(Stmt::Insert);
    st->table = parseNameChain();
    // An INSERT alias must be an unquoted, non-reserved identifier, so VALUES or SELECT right
    // after the table name are never taken as aliases.
    if (peek().kind == Token::Identifier && !atReserved()) {
        st->alias = Name{take().text, false};
        st->hasAlias = true;
    }
    // "(" followed by SELECT begins an insert-select rather than a column list. Qualified columns
    // keep only their last part, so t.col is recorded as col.
    if (peek().isSymbol("(") && !(peek(1).isWord("SELECT"))) {
        take();
        do {
            const QVector<Name> col = parseNameChain();
            st->columns.push_back(col.back());
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    if (acceptWord("VALUES")) {
        expectSymbol("(");
        do st->values.push_back(parseExpr()); while (acceptSymbol(","));
        expectSymbol(")");
    } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
        st->query = parseQuery();
    } else {
        fail(926, "missing VALUES keyword");
    }
    return st;
}

StmtPtr SqlParser::parseUpdate()
{
    take();
    auto st = std::make_unique<Stmt>(Stmt::Update);
    st->table = parseNameChain();
    // Any identifier other than SET, quoted or not, is taken as the UPDATE alias; reserved words
    // are not excluded here.
    if (!peek().isWord("SET") && (peek().kind == Token::Identifier || peek().kind == Token::QuotedIdentifier)) {
        const Token &a = take();
        st->alias = Name{a.text, a.kind == Token::QuotedIdentifier};
        st->hasAlias = true;
    }
    expectWord("SET", 971, "missing SET keyword");
    do {
        const QVector<Name> col = parseNameChain();
        st->columns.push_back(col.back());
        // Each assignment is column = expression, and values[i] pairs with columns[i]. A "(a, b) =
        // ..." form fails in parseNameChain with 903.
        if (!acceptSymbol("=")) fail(927, "missing equal sign");
        st->values.push_back(parseExpr());
    } while (acceptSymbol(","));
    if (acceptWord("WHERE")) st->where = parseExpr();
    return st;
}

StmtPtr SqlParser::parseDelete()
{
    take();
    // FROM is optional, so DELETE t WHERE ... and DELETE FROM t WHERE ... parse alike.
    acceptWord("FROM");
    auto st = std::make_unique<Stmt>(Stmt::Delete);
    if (peek().kind != Token::Identifier && peek().kind != Token::QuotedIdentifier) fail(903, "invalid table name");
    st->table = parseNameChain();
    // Any identifier other than WHERE after the table name becomes the alias.
    if (!peek().isWord("WHERE") && (peek().kind == Token::Identifier || peek().kind == Token::QuotedIdentifier)) {
        const Token &a = take();
        st->alias = Name{a.text, a.kind == Token::QuotedIdentifier};
        st->hasAlias = true;
    }
    if (acceptWord("WHERE")) st->where = parseExpr();
    return st;
}

QVector<Name> SqlParser::parseNameChain()
{
    QVector<Name> names;
    for (;;) {
        const Token &t = peek();
        // A non-name as the first token reports invalid table name.
        if (t.kind == Token::Identifier) names.push_back(Name{t.text, false});
        else if (t.kind == Token::QuotedIdentifier) names.push_back(Name{t.text, true});
        else fail(names.isEmpty() ? 903 : 936, names.isEmpty() ? "invalid table name" : "missing expression");
        take();
        // The chain continues only while a dot is followed by a name. A dot followed by anything
        // else is left for the caller, so for t.* only [t] is returned and ".*" stays unconsumed.
        if (!(peek().isSymbol(".") && (peek(1).kind == Token::Identifier || peek(1).kind == Token::QuotedIdentifier)))
            break;
        take();
    }
    return names;
}

bool SqlParser::parseAlias(Name &alias, bool allowAs)
{
    // After AS, any name is taken, reserved words included. Without AS, reserved words end the
    // item, so in SELECT a FROM t the FROM is read as the keyword.
    if (allowAs && acceptWord("AS")) {
        const Token &t = peek();
        if (t.kind != Token::Identifier && t.kind != Token::QuotedIdentifier) fail(923, "FROM keyword not found where expected");
        take();
        alias = Name{t.text, t.kind == Token::QuotedIdentifier};
        return true;
    }
    const Token &t = peek();
    if (t.kind == Token::QuotedIdentifier || (t.kind == Token::Identifier && !atReserved())) {
        take();
        alias = Name{t.text, t.kind == Token::QuotedIdentifier};
        return true;
    }
    return false;
}

QueryPtr SqlParser::parseQuery()
{
    // WITH is rejected with ORA-32034 even though several callers route WITH here.
    if (peek().isWord("WITH")) fail(32034, "unsupported use of WITH clause");
    // ORDER BY attaches to the whole set expression's result node, not just its last SELECT.
    QueryPtr q = parseSetExpression();
    if (acceptWord("ORDER")) {
        expectWord("BY", 924, "missing BY keyword");
        parseOrderBy(q->orderBy);
    }
    return q;
}

QueryPtr SqlParser::parseSetExpression()
{
    QueryPtr left = parseQueryTerm();
    for (;;) {
        QString op;
        // All set operators share one level and are left-associative: A UNION B MINUS C becomes (A
        // UNION B) EXCEPT C. MINUS is stored under SQLite's name, EXCEPT.
        if (acceptWord("UNION")) op = acceptWord("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (acceptWord("MINUS")) op = QStringLiteral("EXCEPT");
        else if (acceptWord("INTERSECT")) op = QStringLiteral("INTERSECT");
        else break;
        auto node = std::make_unique<Query>();
        node->setOp = op;
        node->left = std::move(left);
        node->right = parseQueryTerm();
        left = std::move(node);
    }
    return left;
}

QueryPtr SqlParser::parseQueryTerm()
{
    // A parenthesized term goes back through parseQuery, so its own ORDER BY is allowed inside the
    // parentheses.
    if (acceptSymbol("(")) {
        QueryPtr q = parseQuery();
        expectSymbol(")");
        return q;
    }
    if (!peek().isWord("SELECT")) fail(928, "missing SELECT keyword");
    return parseSelect();
}

QueryPtr SqlParser::parseSelect()
{
    take();   // SELECT
    auto q = std::make_unique<Query>();
    // UNIQUE is accepted as a synonym for DISTINCT, and ALL is the explicit default.
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) q->distinct = true;
    else acceptWord("ALL");
    do {
        SelectItem item;
        if (peek().isSymbol("*")) {
            take();
            item.star = true;
        } else if ((peek().kind == Token::Identifier || peek().kind == Token::QuotedIdentifier)) {
            // t.* / owner.table.*
            int k = 0;
            // This scans name "." pairs without consuming them. For s.t.* k ends at 4 with peek(4)
            // being "*"; tokens 0 and 2 become the qualifier, and m_pos += 5 skips the names, dots
            // and star. If no star follows, nothing is consumed and the item is parsed as an
            // expression.
            while ((peek(k).kind == Token::Identifier || peek(k).kind == Token::QuotedIdentifier) && peek(k + 1).isSymbol("."))
                k += 2;
            if (k > 0 && peek(k).isSymbol("*")) {
                for (int j = 0; j < k; j += 2) {
                    const Token &t = peek(j);
                    item.starQualifier.push_back(Name{t.text, t.kind == Token::QuotedIdentifier});
                }
                m_pos += k + 1;
                item.star = true;
            }
        }
        if (!item.star) {
            // An empty select list or a trailing comma before FROM reports 936.
            if (peek().isWord("FROM")) fail(936, "missing expression");
            item.expr = parseExpr();
            item.hasAlias = parseAlias(item.alias, true);
        }
        q->items.push_back(std::move(item));
    } while (acceptSymbol(","));
    // FROM is mandatory, as in Oracle; a query without a table must name one, such as DUAL.
    if (!acceptWord("FROM")) fail(923, "FROM keyword not found where expected");
    parseFrom(*q);
    if (acceptWord("WHERE")) q->where = parseExpr();
    if (acceptWord("GROUP")) {
        expectWord("BY", 924, "missing BY keyword");
        do q->groupBy.push_back(parseExpr()); while (acceptSymbol(","));
    }
    if (acceptWord("HAVING")) q->having = parseExpr();
    // A second GROUP keyword with no HAVING in between is rejected here with ORA-00933.
    if (q->having == nullptr && peek().isWord("GROUP")) fail(933, "SQL command not properly ended");
    return q;
}

void SqlParser::parseFrom(Query &query)
{
    do {
        FromItem item;
        parseFromItem(item);
        query.from.push_back(std::move(item));
        // Items are stored in one flat list in source order. The first item of each comma group
        // keeps the default Comma join, and each ANSI join after it carries its own kind.
        for (;;) {
            FromItem::Join join;
            if (acceptWord("JOIN")) join = FromItem::Inner;
            else if (peek().isWord("INNER") && peek(1).isWord("JOIN")) { m_pos += 2; join = FromItem::Inner; }
            else if (peek().isWord("CROSS") && peek(1).isWord("JOIN")) { m_pos += 2; join = FromItem::Cross; }
            else if (peek().isWord("LEFT") || peek().isWord("RIGHT")) {
                join = peek().isWord("LEFT") ? FromItem::Left : FromItem::Right;
                take();
                acceptWord("OUTER");
                expectWord("JOIN", 905, "missing keyword");
            } else break;
            FromItem next;
            next.join = join;
            parseFromItem(next);
            // Every join except CROSS needs ON; there is no USING form.
            if (join != FromItem::Cross) {
                expectWord("ON", 905, "missing keyword");
                next.on = parseExpr();
            }
            query.from.push_back(std::move(next));
        }
    } while (acceptSymbol(","));
}

void SqlParser::parseFromItem(FromItem &item)
{
    if (acceptSymbol("(")) {
        item.derived = parseQuery();
        expectSymbol(")");
    } else {
        if (peek().kind != Token::Identifier && peek().kind != Token::QuotedIdentifier) fail(903, "invalid table name");
        item.table = parseNameChain();
    }
    // An AS before a table alias is refused with 933 before parseAlias is called with allowAs
    // false.
    if (peek().isWord("AS")) fail(933, "SQL command not properly ended");   // Oracle takes no AS before a table alias
    item.hasAlias = parseAlias(item.alias, false);
}

void SqlParser::parseOrderBy(std::vector<OrderItem> &out)
{
    do {
        OrderItem item;
        item.expr = parseExpr();
        if (acceptWord("DESC")) item.descending = true;
        else acceptWord("ASC");
        // NULLS FIRST stores 1 and NULLS LAST stores 2. NULLS followed by anything else fails with
        // 933.
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST")) item.nulls = 1;
            else if (acceptWord("LAST")) item.nulls = 2;
            else fail(933, "SQL command not properly ended");
        }
        out.push_back(std::move(item));
    } while (acceptSymbol(","));
}

ExprPtr SqlParser::finish(ExprPtr e, int begin)
{
    e->begin = begin;
    // The span ends at the end offset of the last consumed token; std::max guards the case where
    // nothing has been taken yet.
    e->end = m_tokens[std::max(0, m_pos - 1)].end;
    return e;
}

ExprPtr SqlParser::parseExpr()
{
    // begin is captured before descending, so a OR b OR c becomes left-nested Or nodes whose spans
    // all start at a.
    const int begin = peek().begin;
    ExprPtr left = parseAnd();
    while (acceptWord("OR")) {
        auto e = std::make_unique<Expr>(Expr::Or);
        e->args.push_back(std::move(left));
        e->args.push_back(parseAnd());
        left = finish(std::move(e), begin);
    }
    return left;
}

ExprPtr SqlParser::parseAnd()
{
    const int begin = peek().begin;
    ExprPtr left = parseNot();
    while (acceptWord("AND")) {
        auto e = std::make_unique<Expr>(Expr::And);
        e->args.push_back(std::move(left));
        e->args.push_back(parseNot());
        left = finish(std::move(e), begin);
    }
    return left;
}

ExprPtr SqlParser::parseNot()
{
    const int begin = peek().begin;
    // NOT recurses into itself and sits above predicates, so NOT a = b parses as NOT (a = b) and
    // NOT NOT x gives two Not nodes.
    if (acceptWord("NOT")) {
        auto e = std::make_unique<Expr>(Expr::Not);
        e->args.push_back(parseNot());
        return finish(std::move(e), begin);
    }
    return parsePredicate();
}

ExprPtr SqlParser::parsePredicate()
{
    const int begin = peek().begin;
    if (acceptWord("EXISTS")) {
        expectSymbol("(");
        auto e = std::make_unique<Expr>(Expr::Exists);
        e->query = parseQuery();
        expectSymbol(")");
        return finish(std::move(e), begin);
    }
    ExprPtr left = parseAdditive();
    const Token &t = peek();
    // The lexer already emits <= and >= as single tokens, and isSymbol compares the whole text, so
    // the order of this list does not matter.
    static const char *const ops[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    for (const char *op : ops) {
        if (t.isSymbol(op)) {
            take();
            auto e = std::make_unique<Expr>(Expr::Compare);
            // != and ^= are normalized to <>, so later stages see only one spelling of inequality.
            e->op = (QLatin1String(op) == QLatin1String("!=") || QLatin1String(op) == QLatin1String("^="))
                        ? QStringLiteral("<>") : QString::fromLatin1(op);
            e->args.push_back(std::move(left));
            // Quantified comparisons such as = ANY (...) are rejected with ORA-00900.
            if (peek().isWord("ANY") || peek().isWord("SOME") || peek().isWord("ALL"))
                fail(900, "invalid SQL statement");
            // Both sides are parsed at the additive level and the node is returned at once. In a =
            // b AND c the split happens at AND, and a = b = c leaves the second = for the caller
            // to reject.
            e->args.push_back(parseAdditive());
            return finish(std::move(e), begin);
        }
    }
    bool negated = false;
    // NOT is consumed here only when IN, BETWEEN or LIKE follows, so the negated flag always
    // belongs to one of those three.
    if (peek().isWord("NOT") && (peek(1).isWord("IN") || peek(1).isWord("BETWEEN") || peek(1).isWord("LIKE"))) {
        take();
        negated = true;
    }
    if (acceptWord("IS")) {
        auto e = std::make_unique<Expr>(Expr::IsNull);
        // For IS NULL, negation comes only from a NOT written after IS.
        e->negated = acceptWord("NOT");
        expectWord("NULL", 908, "missing NULL keyword");
        e->args.push_back(std::move(left));
        return finish(std::move(e), begin);
    }
    if (acceptWord("IN")) {
        expectSymbol("(");
        ExprPtr e;
        // InQuery holds the left operand in args[0] and the subquery in query. InList holds the
        // left operand in args[0] and the list items after it.
        if (peek().isWord("SELECT") || peek().isWord("WITH")) {
            e = std::make_unique<Expr>(Expr::InQuery);
            e->args.push_back(std::move(left));
            e->query = parseQuery();
        } else {
            e = std::make_unique<Expr>(Expr::InList);
            e->args.push_back(std::move(left));
            do e->args.push_back(parseAdditive()); while (acceptSymbol(","));
        }
        expectSymbol(")");
        e->negated = negated;
        return finish(std::move(e), begin);
    }
    if (acceptWord("BETWEEN")) {
        auto e = std::make_unique<Expr>(Expr::Between);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(parseAdditive());
        // Bounds are parsed at the additive level, so this AND is the BETWEEN separator: a BETWEEN
        // 1 AND 2 AND b becomes Between(a, 1, 2) AND b.
        expectWord("AND", 905, "missing keyword");
        e->args.push_back(parseAdditive());
        return finish(std::move(e), begin);
    }
    if (acceptWord("LIKE")) {
        auto e = std::make_unique<Expr>(Expr::Like);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(parseAdditive());
        // An ESCAPE expression, when present, becomes the third argument.
        if (acceptWord("ESCAPE")) e->args.push_back(parseAdditive());
        return finish(std::move(e), begin);
    }
    if (negated) fail(905, "missing keyword");
    return left;
}

ExprPtr SqlParser::parseAdditive()
{
    const int begin = peek().begin;
    ExprPtr left = parseMultiplicative();
    for (;;) {
        const Token &t = peek();
        // + - and || share one left-associative level, so 'a' || 1 + 2 groups as ('a' || 1) + 2.
        // Multiplication and division bind tighter.
        if (!(t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("||"))) break;
        const QString op = take().text;
        auto e = std::make_unique<Expr>(Expr::Binary);
        e->op = op;
        e->args.push_back(std::move(left));
        e->args.push_back(parseMultiplicative());
        left = finish(std::move(e), begin);
    }
    return left;
}

ExprPtr SqlParser::parseMultiplicative()
{
    const int begin = peek().begin;
    ExprPtr left = parseUnary();
    for (;;) {
        const Token &t = peek();
        if (!(t.isSymbol("*") || t.isSymbol("/"))) break;
        const QString op = take().text;
        auto e = std::make_unique<Expr>(Expr::Binary);
        e->op = op;
        e->args.push_back(std::move(left));
        e->args.push_back(parseUnary());
        left = finish(std::move(e), begin);
    }
    return left;
}

ExprPtr SqlParser::parseUnary()
{
    const int begin = peek().begin;
    // Unary signs recurse, so - -x yields two nested Unary nodes.
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const QString op = take().text;
        auto e = std::make_unique<Expr>(Expr::Unary);
        e->op = op;
        e->args.push_back(parseUnary());
        return finish(std::move(e), begin);
    }
    return parsePrimary();
}

ExprPtr SqlParser::parseFunctionArgs(ExprPtr call)
{
    take();   // (
    call->hasParens = true;
    // f() sets hasParens with no arguments. DISTINCT or ALL may prefix an aggregate's arguments,
    // and a lone * sets star as in COUNT(*).
    if (acceptSymbol(")")) return call;
    if (acceptWord("DISTINCT")) call->distinct = true;
    else acceptWord("ALL");
    if (peek().isSymbol("*")) {
        take();
        call->star = true;
    } else {
        // In every TRIM form the source string goes first. TRIM(LEADING 'x' FROM s) gives op
        // LEADING with args [s, 'x']; TRIM(LEADING FROM s) gives [s]; TRIM('x' FROM s) gives op
        // BOTH with [s, 'x']; plain TRIM(s) leaves op empty.
        const bool isTrim = call->names.size() == 1 && call->names[0].key() == QLatin1String("TRIM");
        if (isTrim && (peek().isWord("LEADING") || peek().isWord("TRAILING") || peek().isWord("BOTH"))) {
            call->op = take().upper();
            if (!peek().isWord("FROM")) call->args.push_back(parseExpr());
            expectWord("FROM", 923, "FROM keyword not found where expected");
            call->args.insert(call->args.begin(), parseExpr());
        } else {
            call->args.push_back(parseExpr());
            if (isTrim && acceptWord("FROM")) {
                call->op = QStringLiteral("BOTH");
                call->args.insert(call->args.begin(), parseExpr());
            }
            while (acceptSymbol(",")) call->args.push_back(parseExpr());
        }
    }
    expectSymbol(")");
    return call;
}

ExprPtr SqlParser::parseCase(int begin)
{
    auto e = std::make_unique<Expr>(Expr::Case);
    // Argument layout: an optional operand when hasCaseOperand, then WHEN/THEN pairs, then the
    // ELSE value last when hasElse. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives args [x, 1, 'a',
    // 'b'].
    if (!peek().isWord("WHEN")) {
        e->hasCaseOperand = true;
        e->args.push_back(parseExpr());
    }
    // At least one WHEN is required, with or without an operand.
    if (!peek().isWord("WHEN")) fail(905, "missing keyword");
    while (acceptWord("WHEN")) {
        e->args.push_back(parseExpr());
        expectWord("THEN", 905, "missing keyword");
        e->args.push_back(parseExpr());
    }
    if (acceptWord("ELSE")) {
        e->hasElse = true;
        e->args.push_back(parseExpr());
    }
    expectWord("END", 905, "missing keyword");
    return finish(std::move(e), begin);
}

ExprPtr SqlParser::parsePrimary()
{
    const Token &t = peek();
    const int begin = t.begin;
    switch (t.kind) {
    // Literal text comes straight from the token: a number as written, a string unescaped, a bind
    // name without its colon.
    case Token::Number: {
        auto e = std::make_unique<Expr>(Expr::NumberLit);
        e->op = take().text;
        return finish(std::move(e), begin);
    }
    case Token::String: {
        auto e = std::make_unique<Expr>(Expr::StringLit);
        e->op = take().text;
        return finish(std::move(e), begin);
    }
    case Token::Bind: {
        auto e = std::make_unique<Expr>(Expr::Bind);
        e->op = take().text;
        return finish(std::move(e), begin);
    }
    case Token::Symbol:
        if (t.isSymbol("(")) {
            take();
            ExprPtr e;
            if (peek().isWord("SELECT") || peek().isWord("WITH")) {
                e = std::make_unique<Expr>(Expr::Subquery);
                e->query = parseQuery();
            } else {
                e = parseExpr();
                // A row value such as (a, b) is rejected as a missing right parenthesis.
                if (peek().isSymbol(",")) fail(907, "missing right parenthesis");
            }
            expectSymbol(")");
            // A parenthesized expression returns the inner node with the span it already had,
            // which excludes the parentheses. Only a scalar subquery gets a span covering them.
            if (e->kind != Expr::Subquery) return e;
            return finish(std::move(e), begin);
        }
        // fail throws, so this never falls into the Identifier case below.
        fail(936, "missing expression");
    case Token::Identifier:
        if (t.isWord("NULL")) {
            take();
            return finish(std::make_unique<Expr>(Expr::NullLit), begin);
        }
        if (t.isWord("CASE")) {
            take();
            return parseCase(begin);
        }
        // DATE counts as a date literal only when a string token follows; otherwise it is parsed
        // as an ordinary name.
        if (t.isWord("DATE") && peek(1).kind == Token::String) {
            take();
            auto e = std::make_unique<Expr>(Expr::DateLit);
            e->op = take().text;
            return finish(std::move(e), begin);
        }
        // A reserved word cannot start an expression, except DISTINCT, which falls through and is
        // parsed as a name.
        if (atReserved() && !t.isWord("DISTINCT")) fail(936, "missing expression");
        [[fallthrough]];
    case Token::QuotedIdentifier: {
        auto e = std::make_unique<Expr>(Expr::Identifier);
        e->names = parseNameChain();
        if (peek().isSymbol("(")) {
            // A (+) after a name marks an outer-join column. It is checked before the argument
            // list, so col(+) is not parsed as a call.
            if (peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
                m_pos += 3;
                e->outerMark = true;
            } else {
                e->kind = Expr::Function;
                e = parseFunctionArgs(std::move(e));
            }
        }
        return finish(std::move(e), begin);
    }
    // Reaching End here falls through to the final ORA-00936.
    case Token::End:
        break;
    }
    fail(936, "missing expression");
}

} // namespace oracle
