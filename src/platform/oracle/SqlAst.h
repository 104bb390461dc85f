#pragma once
// Syntax tree of the Oracle statements the engine accepts.

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace oracle::ast {

struct Name {
    QString text;
    bool quoted = false;
    QString key() const { return quoted ? text : text.toUpper(); }   // how Oracle compares it
};

struct Query;

struct Expr {
    enum Kind {
        NumberLit, StringLit, NullLit, DateLit, Bind, Identifier, Unary, Binary, Compare, And, Or, Not,
        Function, Case, Subquery, Exists, InList, InQuery, Between, Like, IsNull
    };
    Kind kind;
    QString op;                  // operator; literal text; bind name
    QVector<Name> names;         // identifier chain or function name
    bool outerMark = false;      // column(+)
    bool negated = false;        // NOT IN / NOT BETWEEN / NOT LIKE / IS NOT NULL
    bool distinct = false;       // aggregate DISTINCT
    bool star = false;           // COUNT(*)
    bool hasParens = false;      // function call written with parentheses
    bool hasCaseOperand = false; // simple CASE
    bool hasElse = false;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Query> query;
    int begin = 0;
    int end = 0;

    explicit Expr(Kind k) : kind(k) {}
};
using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
    ExprPtr expr;                // null for a star
    bool star = false;
    QVector<Name> starQualifier; // t.* / schema.table.*
    Name alias;
    bool hasAlias = false;
};

struct FromItem {
    enum Join { Comma, Inner, Left, Right, Cross };
    Join join = Comma;
    QVector<Name> table;
    std::unique_ptr<Query> derived;
    Name alias;
    bool hasAlias = false;
    ExprPtr on;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    int nulls = 0;               // 0 default, 1 first, 2 last
};

struct Query {
    // a plain SELECT when setOp is empty, else left setOp right
    QString setOp;
    std::unique_ptr<Query> left, right;

    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;

    std::vector<OrderItem> orderBy;
};
using QueryPtr = std::unique_ptr<Query>;

struct Stmt {
    enum Kind { Select, Insert, Update, Delete, Block, Call, SetRole, Commit, Rollback, Null };
    Kind kind;
    QueryPtr query;
    QVector<Name> table;
    Name alias;
    bool hasAlias = false;
    QVector<Name> columns;
    std::vector<ExprPtr> values;
    ExprPtr where;
    ExprPtr call;
    std::vector<std::unique_ptr<Stmt>> body;
    QString role;
    QString password;

    explicit Stmt(Kind k) : kind(k) {}
};
using StmtPtr = std::unique_ptr<Stmt>;

} // namespace oracle::ast
