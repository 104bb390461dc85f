/*
 * Translates one Oracle statement into SQLite SQL text, reporting problems as OracleError with
 * Oracle's error codes. The entry function upper-cases the declared bind types and hands them,
 * with the catalogue, to Tx. Tx parses the text and walks the tree. Expressions become X values
 * carrying SQL text, a type and grouping facts; queries become QueryOut values; statements become
 * Translation steps. While walking, Tx renames every FROM source to a generated alias, resolves
 * names through a chain of Scopes, turns old-style (+) outer joins into LEFT JOINs, and numbers
 * bind parameters in order of first appearance.
 */
#include "Translator.h"

#include "OraFormat.h"
#include "SqlParser.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace oracle {

using namespace ast;

namespace {

// Every translation error leaves through here as an OracleError, so callers see an Oracle-style
// code and message.
[[noreturn]] void fail(int code, const QString &message) { throw OracleError(code, message); }

// Double quotes inside the name are doubled before wrapping, so a name like a"b becomes "a""b".
QString quoteId(const QString &name)
{
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// Single quotes are doubled before wrapping, so O'Brien becomes 'O''Brien'.
QString quoteText(const QString &text)
{
    QString q = text;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

// Builds the type names used in error 932 and 1790 messages; Unknown and other kinds print as "-".
QString typeName(Type t)
{
    switch (t) {
    case Type::Number: return QStringLiteral("NUMBER");
    case Type::Text: return QStringLiteral("CHAR");
    case Type::Date: return QStringLiteral("DATE");
    case Type::Blob: return QStringLiteral("BLOB");
    default: return QStringLiteral("-");
    }
}

// Builds ORA-00904 text from every part of a dotted name, each part quoted and joined with dots.
QString invalidIdentifier(const QVector<Name> &names)
{
    QStringList parts;
    for (const Name &n : names) parts << quoteId(n.key());
    return parts.join(u'.') + QStringLiteral(": invalid identifier");
}

// A translated expression.
struct X {
    // A translated expression: its SQL text plus what the callers above need in order to coerce
    // it, check grouping, or look rows up by ROWID.
    X() = default;
    X(QString s, Type t = Type::Unknown, bool isNull = false, bool isLiteral = false)
        : sql(std::move(s)), type(t), nullLit(isNull), literal(isLiteral) {}

    QString sql;
    Type type = Type::Unknown;
    bool nullLit = false;
    // Set only for number, string and date literals; DECODE relies on it to choose between the
    // simple and the IS-based CASE form.
    bool literal = false;      // a constant that never is NULL
    // Index into m_params when the expression is a lone bind, so coerce can record the type its
    // first typed use asks for.
    int param = -1;            // a plain bind
    // Set only by rowid() for base tables; an equality comparison uses it to match the rowid
    // column directly instead of comparing text.
    QString rowid;             // ROWID of a base table: its SQLite rowid column, for index lookups
    int rowidTag = 0;
    bool aggregate = false;
    // Fully rendered column references of the current query level that were not consumed by an
    // aggregate; select() checks each of them against GROUP BY.
    QStringList bare;          // columns of this query level outside aggregates

    // Merges grouping facts from an operand. Aggregate functions build their result without
    // absorbing their argument, which is why columns inside count(x) never reach bare.
    void absorb(const X &o)
    {
        aggregate = aggregate || o.aggregate;
        bare += o.bare;
    }
};

// key is the Oracle-visible column name used for lookup; sql is the column name written into the
// generated SQL.
struct SourceColumn {
    QString key;
    QString sql;
    Type type;
};

// One FROM item at one query level, with what is needed to resolve its columns and to place it in
// the FROM clause.
struct Source {
    QString alias;           // the name that qualifies its columns
    QString ownerQualified;  // OWNER.NAME of an unaliased base table
    bool hasAlias = false;
    // Generated alias t1, t2, ... that every column reference uses, so user aliases never reach
    // the SQL.
    QString sqlAlias;
    QString fromSql;
    QVector<SourceColumn> columns;
    const TableInfo *table = nullptr;
    const Query *derived = nullptr;
    bool dual = false;
    bool wantsRowid = false;
    FromItem::Join join = FromItem::Comma;
    // join and on describe ANSI joins; outer, onConditions and dependencies describe old-style (+)
    // joins collected from WHERE.
    const Expr *on = nullptr;
    bool outer = false;
    QStringList onConditions;
    // Indexes of the other sources named in this source's (+) conditions; fromClause places the
    // source only after all of them.
    QSet<int> dependencies;
};

// One query level. parent links to the enclosing query for correlated names. refs and outerRefs
// are set only while a WHERE conjunct is being translated.
struct Scope {
    Scope *parent = nullptr;
    std::vector<Source> sources;
    QSet<int> *refs = nullptr;
    QSet<int> *outerRefs = nullptr;
};

// names are the Oracle column names of the result; sqlNames are the unique aliases written into
// the SQL and used by anything selecting from it.
struct QueryOut {
    bool singleRow = false;   // an aggregate without GROUP BY: exactly one row
    QString sql;
    QStringList names;
    QStringList sqlNames;
    QVector<Type> types;
};

// Merges two operand types. Unknown yields to the other type, text yields to number or date, and
// any other pair fails with 932; for example Text with Number gives Number, Number with Date
// fails.
Type common(Type a, Type b)
{
    if (a == b || b == Type::Unknown) return a;
    if (a == Type::Unknown) return b;
    if ((a == Type::Text && b == Type::Number) || (a == Type::Number && b == Type::Text)) return Type::Number;
    if ((a == Type::Text && b == Type::Date) || (a == Type::Date && b == Type::Text)) return Type::Date;
    fail(932, QStringLiteral("inconsistent datatypes: expected %1 got %2").arg(typeName(a), typeName(b)));
}

// Holds the per-statement state: the bind list, the inferred bind types and the alias counter. A
// Tx is used for a single run().
class Tx {
public:
    Tx(const QString &text, const QHash<QString, Type> &declared, const Catalogue &catalogue)
        : m_text(text), m_declared(declared), m_cat(catalogue) {}

    // A top-level SELECT becomes one SQL step plus column names and types. A block flattens its
    // statements into steps. SET ROLE becomes a role step. Any other statement goes through
    // blockStep.
    Translation run()
    {
        SqlParser parser(m_text);
        StmtPtr st = parser.parseStatement();
        Translation t;
        switch (st->kind) {
        case Stmt::Select: {
            const QueryOut q = query(*st->query, nullptr, false);
            t.isQuery = true;
            t.pieces.push_back({Translation::Step::Sql, q.sql});
            t.columnNames = q.names;
            t.columnTypes = q.types;
            break;
        }
        case Stmt::Block:
            t.isBlock = true;
            for (const StmtPtr &inner : st->body) blockStep(*inner, t);
            break;
        case Stmt::SetRole:
            t.pieces.push_back({Translation::Step::SetRole, QString()});
            t.role = st->role;
            t.password = st->password;
            break;
        default:
            blockStep(*st, t);
        }
        t.parameters = m_params;
        // Inferred types are stored apart from the declared ones and copied onto the parameters
        // only at the end, so the declared type in each Parameter stays as given.
        for (auto it = m_inferred.begin(); it != m_inferred.end(); ++it) t.parameters[it.key()].inferred = it.value();
        return t;
    }

private:
    // Appends the steps of one statement. Nested blocks flatten into the same list, NULL
    // statements add nothing, and a SELECT inside a block falls to the default and fails with 900.
    void blockStep(const Stmt &st, Translation &t)
    {
        switch (st.kind) {
        case Stmt::Insert: t.pieces.push_back({Translation::Step::Sql, insert(st)}); break;
        case Stmt::Update: t.pieces.push_back({Translation::Step::Sql, update(st)}); break;
        case Stmt::Delete: t.pieces.push_back({Translation::Step::Sql, remove(st)}); break;
        case Stmt::Commit: t.pieces.push_back({Translation::Step::Commit, QString()}); break;
        case Stmt::Rollback: t.pieces.push_back({Translation::Step::Rollback, QString()}); break;
        case Stmt::Null: break;
        case Stmt::Block:
            for (const StmtPtr &inner : st.body) blockStep(*inner, t);
            break;
        case Stmt::Call: {
            // Only a procedure may be called as a statement; a function or an unknown name is
            // reported as PLS-00201 wrapped in 6550.
            const RoutineInfo *r = m_cat.findRoutine(st.call->names);
            if (!r || !r->isProcedure()) {
                QStringList parts;
                for (const Name &n : st.call->names) parts << n.key();
                fail(6550, QStringLiteral("line 1, column 7:\nPLS-00201: identifier '%1' must be declared").arg(parts.join(u'.')));
            }
            // An empty scope with no parent, so the call's arguments can use binds and literals
            // but no columns.
            Scope none;
            t.pieces.push_back({Translation::Step::Sql, QStringLiteral("SELECT ") + routineCall(*r, *st.call, none).sql});
            break;
        }
        default:
            fail(900, QStringLiteral("invalid SQL statement"));
        }
    }

    // ---- parameters -------------------------------------------------------------------------

    int param(const QString &name)
    {
        // Bind names compare case-insensitively: :a and :A share one entry, and the first one seen
        // becomes ?1 in the SQL.
        const QString key = name.toUpper();
        auto it = m_paramIndex.find(key);
        if (it != m_paramIndex.end()) return *it;
        // The declared type map was upper-cased by translate(), so this lookup matches it; an
        // undeclared bind stays Unknown.
        m_params.push_back(Parameter{key, m_declared.value(key, Type::Unknown)});
        m_paramIndex.insert(key, int(m_params.size() - 1));
        return int(m_params.size() - 1);
    }

    // ---- conversions ------------------------------------------------------------------------

    QString coerce(const X &x, Type target)
    {
        // Nothing to convert when no target is asked, the types already agree, or the value is a
        // NULL literal.
        if (target == Type::Unknown || x.type == target || x.nullLit) return x.sql;
        if (x.type == Type::Unknown) {
            // An untyped bind passes through unchanged, but its first typed use is remembered as
            // the inferred type; later uses do not overwrite it.
            if (x.param >= 0 && m_params[x.param].type == Type::Unknown && !m_inferred.contains(x.param)) m_inferred[x.param] = target;
            return x.sql;
        }
        // Text to number, text to date, number to text and date to text go through helper
        // functions; every other pair, such as Number to Date, fails with 932.
        if (x.type == Type::Text && target == Type::Number) return QStringLiteral("ora_to_number(") + x.sql + u')';
        if (x.type == Type::Text && target == Type::Date) return QStringLiteral("ora_to_date(") + x.sql + u')';
        if (x.type == Type::Number && target == Type::Text) return QStringLiteral("ora_to_char_num(") + x.sql + u')';
        if (x.type == Type::Date && target == Type::Text) return QStringLiteral("ora_date_text(") + x.sql + u')';
        fail(932, QStringLiteral("inconsistent datatypes: expected %1 got %2").arg(typeName(target), typeName(x.type)));
    }

    // Folds common() over the operands, treating NULL literals as Unknown so that a NULL never
    // forces a type.
    Type unifyType(const QVector<const X *> &xs)
    {
        Type t = Type::Unknown;
        for (const X *x : xs) t = common(t, x->nullLit ? Type::Unknown : x->type);
        return t;
    }

    // ---- expressions ------------------------------------------------------------------------

    X expr(const Expr &e, Scope &s)
    {
        switch (e.kind) {
        // Number literals keep their source text and are marked literal; an empty string literal
        // '' becomes NULL typed as text.
        case Expr::NumberLit: return X{e.op, Type::Number, false, true};
        case Expr::StringLit:
            if (e.op.isEmpty()) return X{QStringLiteral("NULL"), Type::Text, true};   // '' is NULL
            return X{quoteText(e.op), Type::Text, false, true};
        case Expr::NullLit: return X{QStringLiteral("NULL"), Type::Unknown, true};
        case Expr::DateLit: {
            // The literal must both parse as a stored date and be exactly ten characters after
            // trimming, otherwise 1861; it is rewritten in the stored form.
            const auto d = format::parseStored(e.op.trimmed());
            if (!d || e.op.trimmed().size() != 10) fail(1861, QStringLiteral("literal does not match format string"));
            return X{quoteText(format::toStored(*d)), Type::Date, false, true};
        }
        case Expr::Bind: {
            X x;
            x.param = param(e.op);
            // Parameters are 1-based in SQLite, so the first distinct bind becomes ?1.
            x.sql = u'?' + QString::number(x.param + 1);
            x.type = m_params[x.param].type;
            return x;
        }
        case Expr::Identifier: return identifier(e, s);
        case Expr::Function: return function(e, s);
        case Expr::Unary: {
            X a = expr(*e.args[0], s);
            // Unary plus returns the operand untouched whatever its type; unary minus refuses
            // dates and coerces anything else to number.
            if (e.op == QLatin1String("+")) return a;
            if (a.type == Type::Date) fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            X r{QStringLiteral("(-") + coerce(a, Type::Number) + u')', Type::Number};
            r.absorb(a);
            return r;
        }
        case Expr::Binary: return binary(e, s);
        case Expr::Compare: {
            X a = expr(*e.args[0], s), b = expr(*e.args[1], s);
            // When exactly one side is a base-table ROWID, the comparison matches the rowid column
            // against ora_rowid_number(tag, value), with the value coerced to text, instead of
            // comparing ROWID texts.
            if (e.op == QLatin1String("=") && (a.rowid.isEmpty() != b.rowid.isEmpty())) {
                // ROWID = value: look the row up by its key instead of comparing texts
                const X &r = a.rowid.isEmpty() ? b : a, &v = a.rowid.isEmpty() ? a : b;
                X out{u'(' + r.rowid + QStringLiteral(" = ora_rowid_number(%1, ").arg(r.rowidTag) + coerce(v, Type::Text) + QStringLiteral("))")};
                out.absorb(a);
                out.absorb(b);
                return out;
            }
            // Both sides are brought to a common type first; a Text column compared with a Number
            // literal becomes ora_to_number(column) = literal.
            const Type t = unifyType({&a, &b});
            X r{u'(' + coerce(a, t) + u' ' + e.op + u' ' + coerce(b, t) + u')'};
            r.absorb(a);
            r.absorb(b);
            return r;
        }
        case Expr::And:
        case Expr::Or: {
            X a = expr(*e.args[0], s), b = expr(*e.args[1], s);
            // Operands are logical conditions and need no coercion; only their grouping facts are
            // merged.
            X r{u'(' + a.sql + (e.kind == Expr::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + b.sql + u')'};
            r.absorb(a);
            r.absorb(b);
            return r;
        }
        case Expr::Not: {
            X a = expr(*e.args[0], s);
            X r{QStringLiteral("(NOT ") + a.sql + u')'};
            r.absorb(a);
            return r;
        }
        case Expr::IsNull: {
            X a = expr(*e.args[0], s);
            X r{u'(' + a.sql + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"))};
            r.absorb(a);
            return r;
        }
        case Expr::Between: {
            X a = expr(*e.args[0], s), lo = expr(*e.args[1], s), hi = expr(*e.args[2], s);
            const Type t = unifyType({&a, &lo, &hi});
            X r{u'(' + coerce(a, t) + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                + coerce(lo, t) + QStringLiteral(" AND ") + coerce(hi, t) + u')'};
            r.absorb(a);
            r.absorb(lo);
            r.absorb(hi);
            return r;
        }
        case Expr::InList: {
            QVector<X> xs;
            QVector<const X *> ptrs;
            for (const ExprPtr &arg : e.args) xs.push_back(expr(*arg, s));
            for (const X &x : xs) ptrs.push_back(&x);
            // The tested value and every list item are unified to one type, and each is coerced to
            // it; 'a' IN (1, 2) fails with 932 because text becomes number at run time only when
            // possible.
            const Type t = unifyType(ptrs);
            QStringList list;
            for (int i = 1; i < xs.size(); ++i) list << coerce(xs[i], t);
            X r{u'(' + coerce(xs[0], t) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + list.join(QStringLiteral(", ")) + QStringLiteral("))")};
            for (const X &x : xs) r.absorb(x);
            return r;
        }
        case Expr::InQuery: {
            X a = expr(*e.args[0], s);
            // The subquery sees the current scope as its parent, so it may reference outer
            // columns.
            const QueryOut q = query(*e.query, &s, false);
            if (q.names.size() != 1) fail(913, QStringLiteral("too many values"));
            const Type t = common(a.nullLit ? Type::Unknown : a.type, q.types[0]);
            QString sub = q.sql;
            // If the subquery's column type differs from the common type, the subquery is wrapped
            // so its one column is converted; a Number compared with a Text column becomes SELECT
            // ora_to_number("s"."COL") FROM (...) AS "s".
            if (q.types[0] != t && q.types[0] != Type::Unknown) {
                X col{QStringLiteral("\"s\".") + quoteId(q.sqlNames[0]), q.types[0]};
                sub = QStringLiteral("SELECT ") + coerce(col, t) + QStringLiteral(" FROM (") + q.sql + QStringLiteral(") AS \"s\"");
            }
            X r{u'(' + coerce(a, t) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + sub + QStringLiteral("))")};
            r.absorb(a);
            return r;
        }
        case Expr::Exists: {
            // EXISTS keeps no type and absorbs nothing, so columns inside never count as bare at
            // this level.
            const QueryOut q = query(*e.query, &s, false);
            return X{QStringLiteral("EXISTS (") + q.sql + u')'};
        }
        case Expr::Like: {
            X a = expr(*e.args[0], s), p = expr(*e.args[1], s);
            // Both the value and the pattern are coerced to text; the optional third argument
            // becomes an ESCAPE clause.
            QString sql = u'(' + coerce(a, Type::Text) + (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + coerce(p, Type::Text);
            X r;
            if (e.args.size() > 2) {
                X esc = expr(*e.args[2], s);
                sql += QStringLiteral(" ESCAPE ") + coerce(esc, Type::Text);
                r.absorb(esc);
            }
            r.sql = sql + u')';
            r.absorb(a);
            r.absorb(p);
            return r;
        }
        case Expr::Case: return caseExpr(e, s);
        case Expr::Subquery: {
            const QueryOut q = query(*e.query, &s, false);
            // A scalar subquery must yield one column. If it is an ungrouped aggregate it yields
            // exactly one row and is used as is.
            if (q.names.size() != 1) fail(913, QStringLiteral("too many values"));
            if (q.singleRow) return X{u'(' + q.sql + u')', q.types[0]};
            // SQLite would take the first row where Oracle refuses a second one
            return X{QStringLiteral("(SELECT CASE WHEN count(*) > 1 THEN ora_too_many_rows() ELSE max(\"s\".") + quoteId(q.sqlNames[0])
                         + QStringLiteral(") END FROM (") + q.sql + QStringLiteral(" LIMIT 2) AS \"s\")"),
                     q.types[0]};
        }
        }
        fail(900, QStringLiteral("invalid SQL statement"));
    }

    X binary(const Expr &e, Scope &s)
    {
        // A chain a || b || c is flattened into a single ora_concat call. NULL literal operands
        // are dropped, dates are rendered as text, and if every operand was a NULL literal the
        // result is plain NULL.
        if (e.op == QLatin1String("||")) {
            QVector<const Expr *> operands;
            flattenConcat(e, operands);
            X r;
            QStringList parts;
            for (const Expr *o : operands) {
                X x = expr(*o, s);
                if (x.nullLit) continue;
                parts << (x.type == Type::Date ? QStringLiteral("ora_date_text(") + x.sql + u')' : x.sql);
                r.absorb(x);
            }
            r.sql = parts.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("ora_concat(") + parts.join(QStringLiteral(", ")) + u')';
            r.type = Type::Text;
            return r;
        }
        X a = expr(*e.args[0], s), b = expr(*e.args[1], s);
        X r;
        r.absorb(a);
        r.absorb(b);
        // Arithmetic defaults to number; only the date cases below change the result type.
        r.type = Type::Number;
        const bool da = a.type == Type::Date, db = b.type == Type::Date;
        if (e.op == QLatin1String("+")) {
            if (da && db) fail(975, QStringLiteral("date + date not allowed"));
            // Date plus number in either order becomes ora_date_add(date, number); date plus date
            // fails with 975.
            if (da || db) {
                const X &d = da ? a : b, &n = da ? b : a;
                r.sql = QStringLiteral("ora_date_add(") + d.sql + QStringLiteral(", ") + coerce(n, Type::Number) + u')';
                r.type = Type::Date;
                return r;
            }
        } else if (e.op == QLatin1String("-")) {
            // Date minus date yields a number through ora_date_diff; date minus number stays a
            // date through ora_date_sub.
            if (da && db) {
                r.sql = QStringLiteral("ora_date_diff(") + a.sql + QStringLiteral(", ") + b.sql + u')';
                return r;
            }
            if (da) {
                r.sql = QStringLiteral("ora_date_sub(") + a.sql + QStringLiteral(", ") + coerce(b, Type::Number) + u')';
                r.type = Type::Date;
                return r;
            }
        }
        // Any remaining date operand fails, for example number minus date or date times number.
        if (da || db) fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        // Division goes through ora_div; +, - and * are written inline with both sides coerced to
        // number.
        if (e.op == QLatin1String("/"))
            r.sql = QStringLiteral("ora_div(") + coerce(a, Type::Number) + QStringLiteral(", ") + coerce(b, Type::Number) + u')';
        else
            r.sql = u'(' + coerce(a, Type::Number) + u' ' + e.op + u' ' + coerce(b, Type::Number) + u')';
        return r;
    }

    // Walks the left-leaning tree of || nodes so operands come out in written order.
    static void flattenConcat(const Expr &e, QVector<const Expr *> &out)
    {
        if (e.kind == Expr::Binary && e.op == QLatin1String("||")) {
            flattenConcat(*e.args[0], out);
            flattenConcat(*e.args[1], out);
        } else {
            out.push_back(&e);
        }
    }

    // The argument layout is [operand] when/then pairs [else]. For CASE x WHEN 1 THEN 'a' ELSE 'b'
    // END the args are x, 1, 'a', 'b', giving one pair and a default.
    X caseExpr(const Expr &e, Scope &s)
    {
        size_t i = 0;
        X operand;
        QVector<X> whens, thens;
        if (e.hasCaseOperand) operand = expr(*e.args[i++], s);
        const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i < pairsEnd; i += 2) {
            whens.push_back(expr(*e.args[i], s));
            thens.push_back(expr(*e.args[i + 1], s));
        }
        // Placeholder for a missing ELSE; buildCase writes no ELSE clause in that case, so its
        // empty SQL is never emitted.
        X otherwise{QString(), Type::Unknown, true};
        if (e.hasElse) otherwise = expr(*e.args.back(), s);
        QVector<X> results = thens;
        results.push_back(otherwise);
        return buildCase(e.hasCaseOperand ? &operand : nullptr, whens, results, e.hasElse, Type::Unknown, false);
    }

    // results: one per when, then the default. resultType Unknown: the first non-null result's.
    X buildCase(X *operand, QVector<X> &whens, QVector<X> &results, bool hasDefault, Type resultType, bool nullSafe)
    {
        // Shared by CASE and DECODE. The result type is resultType or the first non-NULL typed
        // result, and each result is coerced to it.
        X r;
        Type rt = resultType;
        if (rt == Type::Unknown)
            for (const X &x : results) if (!x.nullLit && x.type != Type::Unknown) { rt = x.type; break; }
        Type wt = Type::Unknown;
        // With an operand, the operand and every WHEN value are unified to one comparison type.
        if (operand) {
            QVector<const X *> ptrs{operand};
            for (const X &w : whens) ptrs.push_back(&w);
            wt = unifyType(ptrs);
            r.absorb(*operand);
        }
        bool simple = operand != nullptr;
        // For DECODE every WHEN must be a non-NULL literal to use the simple form. Otherwise each
        // branch is written as operand IS value, so DECODE(x, NULL, ...) matches NULL as operand
        // IS NULL.
        if (nullSafe)
            for (const X &w : whens) if (!w.literal) simple = false;
        QString sql = QStringLiteral("CASE");
        if (simple) sql += u' ' + coerce(*operand, wt);
        for (int i = 0; i < whens.size(); ++i) {
            r.absorb(whens[i]);
            r.absorb(results[i]);
            sql += QStringLiteral(" WHEN ");
            if (operand && !simple) {
                const QString o = coerce(*operand, wt);
                sql += whens[i].nullLit ? o + QStringLiteral(" IS NULL") : o + QStringLiteral(" IS ") + coerce(whens[i], wt);
            } else {
                // Without an operand each WHEN is a condition and is written as translated.
                sql += operand ? coerce(whens[i], wt) : whens[i].sql;
            }
            sql += QStringLiteral(" THEN ") + coerce(results[i], rt);
        }
        if (hasDefault) {
            r.absorb(results.back());
            sql += QStringLiteral(" ELSE ") + coerce(results.back(), rt);
        }
        r.sql = sql + QStringLiteral(" END");
        r.type = rt;
        return r;
    }

    // ---- names ------------------------------------------------------------------------------

    X column(Scope &sc, int sourceIndex, int columnIndex, bool outerMark, bool local)
    {
        // Every column reference marks its source in refs, which the WHERE handling uses to learn
        // which sources a conjunct names.
        Source &src = sc.sources[size_t(sourceIndex)];
        if (sc.refs) sc.refs->insert(sourceIndex);
        // A (+) mark is accepted only while a WHERE conjunct is translated; in select lists, ON,
        // GROUP BY, ORDER BY or DML it fails with 30563.
        if (outerMark) {
            if (!sc.outerRefs) fail(30563, QStringLiteral("outer join operator (+) is not allowed here"));
            sc.outerRefs->insert(sourceIndex);
        }
        const SourceColumn &c = src.columns[columnIndex];
        // Columns are always written against the generated alias, for example "t2"."SAL".
        X x{quoteId(src.sqlAlias) + u'.' + quoteId(c.sql), c.type};
        // Only references resolved in the current query level count as bare; correlated outer
        // columns do not constrain GROUP BY here.
        if (local) x.bare << x.sql;
        return x;
    }

    X rowid(Scope &sc, int sourceIndex)
    {
        Source &src = sc.sources[size_t(sourceIndex)];
        if (sc.refs) sc.refs->insert(sourceIndex);
        // A base table's ROWID is text made from its rowid tag and SQLite rowid; the raw rowid and
        // the tag are kept for equality lookups.
        if (src.table) {
            X x{QStringLiteral("ora_rowid(%1, %2.rowid)").arg(src.table->rowidTag).arg(quoteId(src.sqlAlias)), Type::Text};
            x.rowid = quoteId(src.sqlAlias) + QStringLiteral(".rowid");
            x.rowidTag = src.table->rowidTag;
            return x;
        }
        // A derived table has no rowid of its own. The request is recorded so select()
        // re-translates that subquery with an ORA$ROWID column added.
        if (src.derived) {
            src.wantsRowid = true;
            return X{quoteId(src.sqlAlias) + QStringLiteral(".\"ORA$ROWID\""), Type::Text};
        }
        fail(1445, QStringLiteral("cannot select ROWID from, or sample, a join view without a key-preserved table"));
    }

    // A one-part qualifier matches the source's alias: the table name when unaliased, DUAL for
    // dual, empty for an unaliased subquery. A two-part qualifier matches OWNER.NAME only for an
    // unaliased base table.
    bool qualifies(const Source &src, const QVector<QString> &qualifier) const
    {
        if (qualifier.size() == 1) return src.alias == qualifier[0];
        if (qualifier.size() == 2) return !src.hasAlias && src.table && src.ownerQualified == qualifier[0] + u'.' + qualifier[1];
        return false;
    }

    X identifier(const Expr &e, Scope &s)
    {
        QVector<QString> k;
        for (const Name &n : e.names) k.push_back(n.key());
        if (k.size() == 1) {
            // Unquoted SYSDATE, CURRENT_DATE, SYSTIMESTAMP, USER and ROWID are checked before any
            // column, so an unquoted column with one of these names cannot be reached this way.
            if (!e.names[0].quoted) {
                const QString &n = k[0];
                if (n == QLatin1String("SYSDATE") || n == QLatin1String("CURRENT_DATE") || n == QLatin1String("SYSTIMESTAMP"))
                    return X{QStringLiteral("ora_sysdate()"), Type::Date};
                if (n == QLatin1String("USER")) return X{QStringLiteral("ora_user()"), Type::Text};
                if (n == QLatin1String("ROWID")) {
                    // A bare ROWID needs exactly one source in the current level.
                    if (s.sources.size() != 1) fail(918, QStringLiteral("column ambiguously defined"));
                    return rowid(s, 0);
                }
            }
            // Scopes are searched from the innermost outwards. The first level with a match wins,
            // and two matches within one level fail with 918.
            for (Scope *sc = &s; sc; sc = sc->parent) {
                int foundSource = -1, foundColumn = -1, count = 0;
                for (size_t i = 0; i < sc->sources.size(); ++i) {
                    const Source &src = sc->sources[i];
                    for (int c = 0; c < src.columns.size(); ++c)
                        if (src.columns[c].key == k[0]) { ++count; foundSource = int(i); foundColumn = c; }
                }
                if (count > 1) fail(918, QStringLiteral("column ambiguously defined"));
                if (count == 1) return column(*sc, foundSource, foundColumn, e.outerMark, sc == &s);
            }
        } else if (k.size() <= 3) {
            const QVector<QString> qualifier = k.mid(0, k.size() - 1);
            for (Scope *sc = &s; sc; sc = sc->parent) {
                int match = -1;
                for (size_t i = 0; i < sc->sources.size(); ++i) {
                    if (!qualifies(sc->sources[i], qualifier)) continue;
                    if (match >= 0) fail(918, QStringLiteral("column ambiguously defined"));
                    match = int(i);
                }
                if (match < 0) continue;
                const Source &src = sc->sources[size_t(match)];
                if (k.back() == QLatin1String("ROWID") && !e.names.back().quoted) return rowid(*sc, match);
                int found = -1;
                for (int c = 0; c < src.columns.size(); ++c) {
                    if (src.columns[c].key != k.back()) continue;
                    if (found >= 0) fail(918, QStringLiteral("column ambiguously defined"));
                    found = c;
                }
                // Once a qualifier matches a source, a missing column fails at once instead of
                // searching outer levels.
                if (found < 0) fail(904, invalidIdentifier(e.names));
                return column(*sc, match, found, e.outerMark, sc == &s);
            }
        }
        // A name that matches no column may still be a function called without parentheses; a
        // procedure here is not accepted.
        if (const RoutineInfo *r = m_cat.findRoutine(e.names); r && !r->isProcedure())
            return routineCall(*r, e, s);
        fail(904, invalidIdentifier(e.names));
    }

    X routineCall(const RoutineInfo &r, const Expr &call, Scope &s)
    {
        X out;
        QStringList args;
        // Arguments are translated without coercion to parameter types; the routine receives them
        // as they come.
        for (const ExprPtr &a : call.args) {
            X x = expr(*a, s);
            args << x.sql;
            out.absorb(x);
        }
        // An inline routine has its body expanded in place. Any other routine is called by its
        // implementation name.
        out.sql = r.isInline() ? inlineBody(r, args)
                               : quoteId(r.implementation) + u'(' + args.join(QStringLiteral(", ")) + u')';
        out.type = r.returnType;
        return out;
    }

    // A routine whose body is an SQL expression: each $n takes the n-th argument.
    QString inlineBody(const RoutineInfo &r, const QStringList &args)
    {
        // Each $n is replaced by the n-th argument in parentheses: body $1 + $2 with arguments a
        // and b gives (a) + (b).
        static const QRegularExpression placeholder(QStringLiteral("\\$(\\d+)"));
        QString sql;
        qsizetype done = 0;
        int highest = 0;
        for (auto it = placeholder.globalMatch(r.implementation); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int n = m.captured(1).toInt();
            highest = std::max(highest, n);
            if (n < 1 || n > args.size()) break;
            sql += r.implementation.mid(done, m.capturedStart() - done) + u'(' + args[n - 1] + u')';
            done = m.capturedEnd();
        }
        // The highest placeholder number must equal the argument count. For example, body $1 * $1
        // called with two arguments fails with 6553.
        if (highest != args.size())
            fail(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(r.name));
        return sql + r.implementation.mid(done);
    }

    // ---- functions --------------------------------------------------------------------------

    X function(const Expr &e, Scope &s)
    {
        // Quoted or dotted names get an empty name, so they skip every built-in below and reach
        // the catalogue lookup at the end.
        const QString name = e.names.size() == 1 && !e.names[0].quoted ? e.names[0].key() : QString();
        const int n = int(e.args.size());
        auto arity = [&](int lo, int hi) {
            if (n < lo) fail(938, QStringLiteral("not enough arguments for function"));
            if (n > hi) fail(939, QStringLiteral("too many arguments for function"));
        };
        QVector<X> a;
        auto args = [&] {
            for (const ExprPtr &arg : e.args) a.push_back(expr(*arg, s));
        };
        // Coerces each argument to its listed type, reusing the last listed type for any extra
        // arguments, and merges their grouping facts.
        auto make = [&](const QString &fn, Type type, const QVector<Type> &argTypes) {
            X r;
            QStringList parts;
            for (int i = 0; i < a.size(); ++i) {
                parts << coerce(a[i], i < argTypes.size() ? argTypes[i] : argTypes.back());
                r.absorb(a[i]);
            }
            r.sql = fn + u'(' + parts.join(QStringLiteral(", ")) + u')';
            r.type = type;
            return r;
        };
        const Type N = Type::Number, T = Type::Text, D = Type::Date, U = Type::Unknown;

        if (name == QLatin1String("COUNT") || name == QLatin1String("SUM") || name == QLatin1String("AVG")
            || name == QLatin1String("MAX") || name == QLatin1String("MIN")) {
            // Aggregates: only COUNT takes *, and only aggregates take DISTINCT. The result does
            // not absorb the argument, so the argument's columns are not bare, and an aggregate
            // inside an aggregate fails with 935.
            X r;
            r.aggregate = true;
            const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
            if (e.star) {
                if (name != QLatin1String("COUNT")) fail(936, QStringLiteral("missing expression"));
                r.sql = QStringLiteral("count(*)");
                r.type = N;
                return r;
            }
            arity(1, 1);
            X x = expr(*e.args[0], s);
            if (x.aggregate) fail(935, QStringLiteral("group function is nested too deeply"));
            const bool numeric = name == QLatin1String("SUM") || name == QLatin1String("AVG");
            r.sql = name.toLower() + u'(' + distinct + (numeric ? coerce(x, N) : x.sql) + u')';
            // MAX and MIN keep the argument's type; COUNT, SUM and AVG yield numbers, with SUM and
            // AVG coercing their argument to number.
            r.type = (name == QLatin1String("MAX") || name == QLatin1String("MIN")) ? x.type : N;
            return r;
        }
        if (e.star || e.distinct) fail(936, QStringLiteral("missing expression"));

        if (name == QLatin1String("NVL")) {
            arity(2, 2);
            args();
            // NVL takes the first argument's type unless that one is NULL or untyped, in which
            // case it takes the second argument's type.
            const Type t = a[0].nullLit || a[0].type == U ? a[1].type : a[0].type;
            X r{QStringLiteral("coalesce(") + coerce(a[0], t) + QStringLiteral(", ") + coerce(a[1], t) + u')', t};
            r.absorb(a[0]);
            r.absorb(a[1]);
            return r;
        }
        if (name == QLatin1String("NVL2")) {
            arity(3, 3);
            args();
            // NVL2 only tests the first argument for NULL; its type comes from the second
            // argument, or the third if the second is a NULL literal.
            const Type t = a[1].nullLit ? a[2].type : a[1].type;
            X r{QStringLiteral("CASE WHEN ") + a[0].sql + QStringLiteral(" IS NOT NULL THEN ") + coerce(a[1], t)
                + QStringLiteral(" ELSE ") + coerce(a[2], t) + QStringLiteral(" END"), t};
            for (const X &x : a) r.absorb(x);
            return r;
        }
        if (name == QLatin1String("COALESCE")) {
            if (n < 2) fail(938, QStringLiteral("not enough arguments for function"));
            args();
            Type t = U;
            for (const X &x : a) if (!x.nullLit && x.type != U) { t = x.type; break; }
            return make(QStringLiteral("coalesce"), t, {t});
        }
        if (name == QLatin1String("NULLIF")) {
            arity(2, 2);
            args();
            const Type t = a[0].type;
            return make(QStringLiteral("nullif"), t, {t});
        }
        if (name == QLatin1String("DECODE")) {
            if (n < 3) fail(938, QStringLiteral("not enough arguments for function"));
            args();
            X operand = a[0];
            QVector<X> whens, results;
            for (int i = 1; i + 1 < n; i += 2) {
                whens.push_back(a[i]);
                results.push_back(a[i + 1]);
            }
            // An even count means a default is present: DECODE(x, 1, 'a', 'b') has four arguments,
            // one pair and a default of 'b'; with three arguments a NULL default is added.
            const bool hasDefault = n % 2 == 0;
            results.push_back(hasDefault ? a.back() : X{QStringLiteral("NULL"), U, true});
            const Type rt = results[0].nullLit ? T : results[0].type;   // the first result decides; NULL reads as text
            return buildCase(&operand, whens, results, hasDefault, rt, true);
        }
        if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
            arity(1, 2);
            args();
            const bool trunc = name == QLatin1String("TRUNC");
            if (a[0].type == D) {
                // TRUNC of a date with no format keeps the first ten characters of the stored date
                // text and appends ' 00:00:00'; with a format it goes to ora_trunc_date.
                if (trunc && n == 1) {
                    X r{QStringLiteral("(substr(") + a[0].sql + QStringLiteral(", 1, 10) || ' 00:00:00')"), D};
                    r.absorb(a[0]);
                    return r;
                }
                return make(trunc ? QStringLiteral("ora_trunc_date") : QStringLiteral("ora_round_date"), D, {D, T});
            }
            return make(trunc ? QStringLiteral("ora_trunc_num") : QStringLiteral("ora_round"), N, {N, N});
        }
        if (name == QLatin1String("TO_CHAR")) {
            arity(1, 3);
            args();
            // A third argument is translated but dropped, and the call uses only the value and
            // format.
            if (n == 3) a.pop_back();
            if (a[0].type == D) return make(QStringLiteral("ora_to_char_date"), T, {D, T});
            if (a[0].type == N) return make(QStringLiteral("ora_to_char_num"), T, {N, T});
            // TO_CHAR of text without a format returns the value unchanged.
            if (a[0].type == T && n == 1) return a[0];
            return make(QStringLiteral("ora_to_char_any"), T, {U, T});
        }
        if (name == QLatin1String("TO_DATE")) {
            arity(1, 3);
            args();
            if (n == 3) a.pop_back();
            // TO_DATE of a date without a format returns the value unchanged; anything else is
            // converted from text.
            if (a[0].type == D && n == 1) return a[0];
            return make(QStringLiteral("ora_to_date"), D, {T, T});
        }
        if (name == QLatin1String("TO_NUMBER")) {
            arity(1, 3);
            args();
            if (n == 3) a.pop_back();
            if (a[0].type == D) fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            return make(QStringLiteral("ora_to_number"), N, {U, T});
        }
        // Each row is the Oracle name, the implementation function, the minimum and maximum
        // argument count, the result type and the argument types.
        struct Simple { const char *oracle; const char *impl; int lo, hi; Type result; QVector<Type> args; };
        static const Simple simple[] = {
            {"SUBSTR", "ora_substr", 2, 3, T, {T, N, N}},
            {"INSTR", "ora_instr", 2, 4, N, {T, T, N, N}},
            {"LENGTH", "ora_length", 1, 1, N, {T}},
            {"UPPER", "ora_upper", 1, 1, T, {T}},
            {"LOWER", "ora_lower", 1, 1, T, {T}},
            {"INITCAP", "ora_initcap", 1, 1, T, {T}},
            {"LTRIM", "ora_ltrim", 1, 2, T, {T, T}},
            {"RTRIM", "ora_rtrim", 1, 2, T, {T, T}},
            {"REPLACE", "ora_replace", 2, 3, T, {T, T, T}},
            {"LPAD", "ora_lpad", 2, 3, T, {T, N, T}},
            {"RPAD", "ora_rpad", 2, 3, T, {T, N, T}},
            {"ABS", "ora_abs", 1, 1, N, {N}},
            {"MOD", "ora_mod", 2, 2, N, {N, N}},
            {"SIGN", "ora_sign", 1, 1, N, {N}},
            {"CEIL", "ora_ceil", 1, 1, N, {N}},
            {"FLOOR", "ora_floor", 1, 1, N, {N}},
            {"POWER", "ora_power", 2, 2, N, {N, N}},
            {"SQRT", "ora_sqrt", 1, 1, N, {N}},
            {"ADD_MONTHS", "ora_add_months", 2, 2, D, {D, N}},
            {"LAST_DAY", "ora_last_day", 1, 1, D, {D}},
            {"MONTHS_BETWEEN", "ora_months_between", 2, 2, N, {D, D}},
            {"CHR", "ora_chr", 1, 1, T, {N}},
            {"ASCII", "unicode", 1, 1, N, {T}},
        };
        for (const Simple &f : simple) {
            if (name != QLatin1String(f.oracle)) continue;
            arity(f.lo, f.hi);
            args();
            return make(QString::fromLatin1(f.impl), f.result, f.args);
        }
        if (name == QLatin1String("TRIM")) {
            arity(1, 2);
            args();
            // e.op carries the trim keyword when one was written; without it the plain form
            // ora_trim is used.
            if (e.op.isEmpty()) return make(QStringLiteral("ora_trim"), T, {T});
            X r;
            const QString chars = n > 1 ? coerce(a[1], T) : QStringLiteral("' '");
            // The keyword comes first, then the characters to trim (a space by default), then the
            // source text.
            r.sql = QStringLiteral("ora_trim3('%1', ").arg(e.op) + chars + QStringLiteral(", ") + coerce(a[0], T) + u')';
            r.type = T;
            for (const X &x : a) r.absorb(x);
            return r;
        }
        // With two or more arguments these become SQLite's multi-argument max and min scalars,
        // typed and coerced by the first argument; a single argument is returned as is.
        if (name == QLatin1String("GREATEST") || name == QLatin1String("LEAST")) {
            if (n < 1) fail(938, QStringLiteral("not enough arguments for function"));
            args();
            const Type t = a[0].type;
            if (n == 1) return a[0];
            return make(name == QLatin1String("GREATEST") ? QStringLiteral("max") : QStringLiteral("min"), t, {t});
        }
        if (const RoutineInfo *r = m_cat.findRoutine(e.names); r && !r->isProcedure()) return routineCall(*r, e, s);
        fail(904, invalidIdentifier(e.names));
    }

    // ---- queries ----------------------------------------------------------------------------

    QString defaultName(const Expr &e) const
    {
        // A plain column keeps its name. Other expressions take their source text upper-cased with
        // whitespace removed outside quotes, so a + b becomes A+B and 'x y' keeps its space.
        if (e.kind == Expr::Identifier) return e.names.back().key();
        const QString src = m_text.mid(e.begin, e.end - e.begin);
        QString out;
        QChar quote;
        for (QChar c : src) {
            if (!quote.isNull()) {
                out += c;
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"') { quote = c; out += c; continue; }
            if (c.isSpace()) continue;
            out += c.toUpper();
        }
        return out;
    }

    // Splits a tree of ANDs into separate conjuncts so each can be checked for (+) on its own.
    static void flattenAnd(const Expr *e, std::vector<const Expr *> &out)
    {
        if (e->kind == Expr::And) {
            flattenAnd(e->args[0].get(), out);
            flattenAnd(e->args[1].get(), out);
        } else {
            out.push_back(e);
        }
    }

    // A plain query goes to select(); a set operation translates both sides against the same
    // parent scope and merges their result types.
    QueryOut query(const Query &q, Scope *parent, bool exposeRowid)
    {
        if (q.setOp.isEmpty()) return select(q, parent, exposeRowid);
        if (exposeRowid) fail(1446, QStringLiteral("cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc."));
        const QueryOut l = query(*q.left, parent, false);
        const QueryOut r = query(*q.right, parent, false);
        if (l.types.size() != r.types.size()) fail(1789, QStringLiteral("query block has incorrect number of result columns"));
        QueryOut out;
        out.names = l.names;
        out.sqlNames = l.sqlNames;
        // Unknown on one side yields to the other; two different known types fail with 1790. The
        // names come from the left member.
        for (int i = 0; i < l.types.size(); ++i) {
            if (l.types[i] == Type::Unknown) out.types << r.types[i];
            else if (r.types[i] == Type::Unknown || r.types[i] == l.types[i]) out.types << l.types[i];
            else fail(1790, QStringLiteral("expression must have same datatype as corresponding expression"));
        }
        // A member with its own ORDER BY, or a right member that is itself a set operation, is
        // wrapped in SELECT * FROM (...) so those parts stay inside it.
        auto member = [](const QueryOut &o, const Query &ast, bool right) {
            if (!ast.orderBy.empty() || (right && !ast.setOp.isEmpty())) return QStringLiteral("SELECT * FROM (") + o.sql + u')';
            return o.sql;
        };
        out.sql = member(l, *q.left, false) + u' ' + q.setOp + u' ' + member(r, *q.right, true);
        QStringList order;
        for (const OrderItem &o : q.orderBy) {
            int pos = -1;
            // ORDER BY on a compound accepts only a position or a result column name: ORDER BY 2
            // DESC becomes "2 DESC NULLS FIRST", and anything else fails with 1785.
            if (o.expr->kind == Expr::NumberLit) pos = o.expr->op.toInt();
            else if (o.expr->kind == Expr::Identifier && o.expr->names.size() == 1) pos = int(out.names.indexOf(o.expr->names[0].key())) + 1;
            if (pos < 1 || pos > out.names.size()) fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            order << QString::number(pos) + direction(o);
        }
        if (!order.isEmpty()) out.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        return out;
    }

    static QString direction(const OrderItem &o)
    {
        QString d = o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        // nulls 1 means NULLS FIRST and 2 means NULLS LAST. When unset, descending sorts put NULLs
        // first and ascending sorts put them last.
        const int nulls = o.nulls ? o.nulls : (o.descending ? 1 : 2);   // Oracle: NULLs sort as the largest value
        return d + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }

    void addSource(Scope &s, const FromItem &f, Scope *parent)
    {
        Source src;
        // Every source gets a fresh alias from a counter shared across the whole statement, so
        // nested queries never reuse one.
        src.sqlAlias = QStringLiteral("t%1").arg(++m_aliases);
        src.join = f.join;
        src.on = f.on.get();
        src.hasAlias = f.hasAlias;
        if (f.derived) {
            // A derived table is translated with the enclosing level as parent, not this level, so
            // it cannot see its sibling FROM items.
            const QueryOut d = query(*f.derived, parent, false);
            src.derived = f.derived.get();
            src.fromSql = u'(' + d.sql + u')';
            for (int i = 0; i < d.names.size(); ++i) src.columns.push_back({d.names[i], d.sqlNames[i], d.types[i]});
            src.alias = f.hasAlias ? f.alias.key() : QString();
        } else {
            const TableInfo *t = m_cat.findTable(f.table);
            // DUAL is synthesized only when the catalogue has no table by that name.
            if (!t && f.table.size() == 1 && f.table[0].key() == QLatin1String("DUAL")) {
                src.dual = true;
                src.fromSql = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
                src.columns.push_back({QStringLiteral("DUMMY"), QStringLiteral("DUMMY"), Type::Text});
                src.alias = f.hasAlias ? f.alias.key() : QStringLiteral("DUAL");
            } else {
                if (!t) fail(942, QStringLiteral("table or view does not exist"));
                src.table = t;
                src.fromSql = quoteId(t->sqliteName);
                for (const ColumnInfo &c : t->columns) src.columns.push_back({c.key, c.name, c.type});
                src.alias = f.hasAlias ? f.alias.key() : t->name;
                src.ownerQualified = t->owner + u'.' + t->name;
            }
        }
        s.sources.push_back(std::move(src));
    }

    // Steps run in order: sources, WHERE conjuncts, ON conditions, the select list, GROUP BY and
    // HAVING, the grouping check, ORDER BY, the ROWID column, derived tables that need a ROWID,
    // and finally the SQL text.
    QueryOut select(const Query &q, Scope *parent, bool exposeRowid)
    {
        Scope s;
        s.parent = parent;
        bool ansi = false;
        for (const FromItem &f : q.from) {
            addSource(s, f, parent);
            if (f.join != FromItem::Comma) ansi = true;
        }
        QStringList where;
        if (q.where) {
            std::vector<const Expr *> conjuncts;
            flattenAnd(q.where.get(), conjuncts);
            // Each conjunct is translated with its own refs and outer sets. A conjunct with a (+)
            // column moves into the ON conditions of that outer-joined source, and the other
            // sources it names become that source's dependencies.
            for (const Expr *c : conjuncts) {
                QSet<int> refs, outer;
                s.refs = &refs;
                s.outerRefs = &outer;
                const X x = expr(*c, s);
                s.refs = nullptr;
                s.outerRefs = nullptr;
                if (x.aggregate) fail(934, QStringLiteral("group function is not allowed here"));
                // For a.x = b.x(+) the outer set is {b} and refs is {a, b}. So b becomes outer,
                // gets the condition, and depends on a.
                if (outer.size() > 1) fail(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
                if (outer.isEmpty()) { where << x.sql; continue; }
                if (ansi) fail(25156, QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));
                Source &b = s.sources[size_t(*outer.begin())];
                b.outer = true;
                b.onConditions << x.sql;
                refs.remove(*outer.begin());
                b.dependencies.unite(refs);
            }
        }
        QStringList ons;
        // ON conditions are translated after every source is added, so they can name any source of
        // this level. refs is unset then, so (+) inside ON fails with 30563.
        for (Source &src : s.sources) ons << (src.on ? expr(*src.on, s).sql : QString());

        // select list
        QStringList itemSql, names, sqlNames;
        QVector<Type> types;
        QVector<X> itemX;
        bool anyAggregate = false;
        auto addItem = [&](const X &x, const QString &name) {
            itemX.push_back(x);
            itemSql << x.sql;
            names << name;
            types << x.type;
            anyAggregate = anyAggregate || x.aggregate;
        };
        for (const SelectItem &item : q.items) {
            if (item.star) {
                QVector<QString> qualifier;
                for (const Name &n : item.starQualifier) qualifier.push_back(n.key());
                // An unqualified * matches every source. A qualified one such as E.* must match at
                // least one source, otherwise it fails with 904.
                bool matched = qualifier.isEmpty();
                for (size_t i = 0; i < s.sources.size(); ++i) {
                    if (!qualifier.isEmpty() && !qualifies(s.sources[i], qualifier)) continue;
                    matched = true;
                    for (int c = 0; c < s.sources[i].columns.size(); ++c)
                        addItem(column(s, int(i), c, false, true), s.sources[i].columns[c].key);
                }
                if (!matched) fail(904, invalidIdentifier(item.starQualifier));
                continue;
            }
            const X x = expr(*item.expr, s);
            addItem(x, item.hasAlias ? item.alias.key() : defaultName(*item.expr));
        }
        // The SQL aliases are made unique ignoring case by adding $2, $3 and so on: two items
        // named ID become ID and ID$2.
        QSet<QString> used;
        for (const QString &name : names) {
            QString candidate = name;
            for (int k = 2; used.contains(candidate.toLower()); ++k) candidate = name + u'$' + QString::number(k);
            used.insert(candidate.toLower());
            sqlNames << candidate;
        }

        QStringList groups;
        for (const ExprPtr &g : q.groupBy) {
            const X x = expr(*g, s);
            if (x.aggregate) fail(934, QStringLiteral("group function is not allowed here"));
            groups << x.sql;
        }
        QString having;
        if (q.having) {
            const X h = expr(*q.having, s);
            having = h.sql;
            anyAggregate = anyAggregate || h.aggregate;
        }
        // A query is grouped when it has GROUP BY or any aggregate in the select list or HAVING.
        const bool grouped = !groups.isEmpty() || anyAggregate;
        if (grouped) {
            // An item that equals a GROUP BY expression is accepted whole; otherwise each bare
            // column in it must appear verbatim in GROUP BY. For example, SELECT dept, count(*)
            // with no GROUP BY fails with 937.
            for (const X &x : itemX) {
                if (groups.contains(x.sql)) continue;
                for (const QString &b : x.bare)
                    if (!groups.contains(b))
                        fail(groups.isEmpty() ? 937 : 979, groups.isEmpty() ? QStringLiteral("not a single-group group function")
                                                                          : QStringLiteral("not a GROUP BY expression"));
            }
        }

        QStringList order;
        for (const OrderItem &o : q.orderBy) {
            QString term;
            if (o.expr->kind == Expr::NumberLit) {
                const int pos = o.expr->op.toInt();
                if (pos < 1 || pos > names.size()) fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
                term = QString::number(pos);
            } else if (o.expr->kind == Expr::Identifier && o.expr->names.size() == 1 && names.count(o.expr->names[0].key()) > 0) {
                const QString key = o.expr->names[0].key();
                int pos = -1;
                for (int i = 0; i < names.size(); ++i) {
                    if (names[i] != key) continue;
                    if (pos >= 0 && itemSql[i] != itemSql[pos]) fail(960, QStringLiteral("ambiguous column naming in select list"));
                    if (pos < 0) pos = i;
                }
                term = QString::number(pos + 1);
            } else {
                const X x = expr(*o.expr, s);
                // With DISTINCT, an ORDER BY expression must be one of the selected expressions.
                if (q.distinct && !itemSql.contains(x.sql)) fail(1791, QStringLiteral("not a SELECTed expression"));
                term = x.sql;
            }
            order << term + direction(o);
        }

        // When an enclosing query asked for this query's ROWID, the first source that is neither
        // DUAL nor outer-joined supplies it as an extra ORA$ROWID column.
        if (exposeRowid) {
            if (q.distinct || grouped)
                fail(1446, QStringLiteral("cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc."));
            int base = -1;
            for (size_t i = 0; i < s.sources.size() && base < 0; ++i)
                if (!s.sources[i].dual && !s.sources[i].outer) base = int(i);
            if (base < 0) fail(1445, QStringLiteral("cannot select ROWID from, or sample, a join view without a key-preserved table"));
            itemSql << rowid(s, base).sql;
            sqlNames << QStringLiteral("ORA$ROWID");
        }
        // Derived tables whose ROWID was referenced are translated again with the ROWID column
        // exposed, and their FROM text is replaced; their column aliases come out the same because
        // they depend only on the names.
        for (Source &src : s.sources) {
            if (!src.wantsRowid) continue;
            const QueryOut d = query(*src.derived, parent, true);
            src.fromSql = u'(' + d.sql + u')';
        }

        QStringList columns;
        for (int i = 0; i < itemSql.size(); ++i) columns << itemSql[i] + QStringLiteral(" AS ") + quoteId(sqlNames[i]);
        QString sql = QStringLiteral("SELECT ") + (q.distinct ? QStringLiteral("DISTINCT ") : QString()) + columns.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM ") + fromClause(s, ons, ansi, where);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (!groups.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        if (!having.isEmpty()) sql += QStringLiteral(" HAVING ") + having;
        if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        // The extra ORA$ROWID alias is trimmed from the returned sqlNames, so callers see only the
        // user's columns. singleRow marks an aggregate without GROUP BY.
        return QueryOut{groups.isEmpty() && anyAggregate, sql, names, sqlNames.mid(0, names.size()), types};
    }

    QString fromClause(Scope &s, const QStringList &ons, bool ansi, QStringList &where)
    {
        auto item = [](const Source &src) { return src.fromSql + QStringLiteral(" AS ") + quoteId(src.sqlAlias); };
        QString from;
        // With ANSI joins the sources are written in order: comma items are separated by commas,
        // and each joined item carries its keyword and its ON condition.
        if (ansi) {
            for (size_t i = 0; i < s.sources.size(); ++i) {
                const Source &src = s.sources[i];
                switch (src.join) {
                case FromItem::Comma: from += (i ? QStringLiteral(", ") : QString()) + item(src); continue;
                case FromItem::Inner: from += QStringLiteral(" JOIN "); break;
                case FromItem::Left: from += QStringLiteral(" LEFT JOIN "); break;
                case FromItem::Right: from += QStringLiteral(" RIGHT JOIN "); break;
                case FromItem::Cross: from += QStringLiteral(" CROSS JOIN "); break;
                }
                from += item(src);
                if (src.on) from += QStringLiteral(" ON ") + ons[int(i)];
            }
            return from;
        }
        // Inner sources first, in the written order (the planner may reorder them); each
        // outer-joined source follows once every source its conditions name is placed.
        QSet<int> placed;
        QStringList inner;
        for (size_t i = 0; i < s.sources.size(); ++i)
            if (!s.sources[i].outer) { inner << item(s.sources[i]); placed.insert(int(i)); }
        // If every source carries (+), the first one with no dependencies becomes the driving
        // table and its conditions go to WHERE. If none qualifies the query fails with 1416.
        if (inner.isEmpty()) {
            // every table is marked (+): one without a join to the others is the driving one
            auto driving = std::find_if(s.sources.begin(), s.sources.end(), [](const Source &src) { return src.dependencies.isEmpty(); });
            if (driving == s.sources.end()) fail(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
            driving->outer = false;
            where << driving->onConditions;
            inner << item(*driving);
            placed.insert(int(driving - s.sources.begin()));
        }
        from = inner.join(QStringLiteral(", "));
        // Repeatedly places the first unplaced source whose dependencies are all placed: FROM a, b
        // WHERE a.x = b.x(+) gives "t1" LEFT JOIN "t2" ON ("t1"."X" = "t2"."X").
        for (;;) {
            int next = -1;
            for (size_t i = 0; i < s.sources.size() && next < 0; ++i) {
                if (placed.contains(int(i))) continue;
                bool ready = true;
                for (int d : s.sources[i].dependencies) ready = ready && placed.contains(d);
                if (ready) next = int(i);
            }
            if (next < 0) break;
            const Source &src = s.sources[size_t(next)];
            from += QStringLiteral(" LEFT JOIN ") + item(src) + QStringLiteral(" ON ") + src.onConditions.join(QStringLiteral(" AND "));
            placed.insert(next);
        }
        // Sources that never become ready depend on each other in a cycle and fail with 1416.
        if (placed.size() != int(s.sources.size())) fail(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        return from;
    }

    // ---- DML --------------------------------------------------------------------------------

    const TableInfo &table(const QVector<Name> &names)
    {
        const TableInfo *t = m_cat.findTable(names);
        if (!t) fail(942, QStringLiteral("table or view does not exist"));
        return *t;
    }

    const ColumnInfo &tableColumn(const TableInfo &t, const Name &name)
    {
        const ColumnInfo *c = t.column(name.key());
        if (!c) fail(904, invalidIdentifier({name}));
        return *c;
    }

    // Oracle refuses what does not fit the column and rounds numbers to its scale.
    QString fit(const QString &value, const TableInfo &t, const ColumnInfo &c)
    {
        // The location passed to ora_fit_text is a quoted text of "OWNER"."NAME"."COLUMN".
        const QString where = quoteText(QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(t.owner, t.name, c.key));
        // Columns with a length go through ora_fit_text, and numbers with a precision go through
        // ora_fit_number with their scale; other columns take the value unchanged.
        if (c.length > 0) return QStringLiteral("ora_fit_text(%1, %2, %3)").arg(value).arg(c.length).arg(where);
        if (c.precision > 0) return QStringLiteral("ora_fit_number(%1, %2, %3)").arg(value).arg(c.precision).arg(c.scale);
        return value;
    }

    QString insert(const Stmt &st)
    {
        const TableInfo &t = table(st.table);
        QVector<const ColumnInfo *> cols;
        // Without a column list every table column is targeted in catalogue order. A column named
        // twice fails with 957.
        if (st.columns.isEmpty()) for (const ColumnInfo &c : t.columns) cols.push_back(&c);
        for (const Name &n : st.columns) {
            const ColumnInfo *c = &tableColumn(t, n);
            if (cols.contains(c)) fail(957, QStringLiteral("duplicate column name"));
            cols.push_back(c);
        }
        QStringList names;
        for (const ColumnInfo *c : cols) names << quoteId(c->name);
        QString sql = QStringLiteral("INSERT INTO ") + quoteId(t.sqliteName) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") ");
        const int given = st.query ? -1 : int(st.values.size());
        if (!st.query) {
            // VALUES must match the column count exactly: too few fails with 947 and too many with
            // 913.
            if (given < cols.size()) fail(947, QStringLiteral("not enough values"));
            if (given > cols.size()) fail(913, QStringLiteral("too many values"));
            // VALUES are translated in an empty scope, so they may use binds, literals and
            // functions but not columns.
            Scope none;
            QStringList values;
            for (int i = 0; i < given; ++i) values << fit(coerce(expr(*st.values[size_t(i)], none), cols[i]->type), t, *cols[i]);
            return sql + QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + u')';
        }
        // INSERT ... SELECT wraps the query as "s" and reads each column by its unique alias,
        // converting and fitting it to the target column.
        const QueryOut q = query(*st.query, nullptr, false);
        if (q.names.size() < cols.size()) fail(947, QStringLiteral("not enough values"));
        if (q.names.size() > cols.size()) fail(913, QStringLiteral("too many values"));
        QStringList values;
        for (int i = 0; i < cols.size(); ++i)
            values << fit(coerce(X{QStringLiteral("\"s\".") + quoteId(q.sqlNames[i]), q.types[i]}, cols[i]->type), t, *cols[i]);
        return sql + QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + q.sql + QStringLiteral(") AS \"s\"");
    }

    // The target table becomes the only source of a fresh top-level scope, so SET values and WHERE
    // of UPDATE and DELETE can name its columns by table name or alias.
    Scope targetScope(const Stmt &st)
    {
        FromItem f;
        f.table = st.table;
        f.alias = st.alias;
        f.hasAlias = st.hasAlias;
        Scope s;
        addSource(s, f, nullptr);
        return s;
    }

    QString update(const Stmt &st)
    {
        const TableInfo &t = table(st.table);
        Scope s = targetScope(st);
        QStringList sets;
        for (int i = 0; i < st.columns.size(); ++i) {
            const ColumnInfo &c = tableColumn(t, st.columns[i]);
            // Each SET value is coerced to the column's type and fitted to its length or
            // precision.
            sets << quoteId(c.name) + QStringLiteral(" = ") + fit(coerce(expr(*st.values[size_t(i)], s), c.type), t, c);
        }
        QString sql = QStringLiteral("UPDATE ") + quoteId(t.sqliteName) + QStringLiteral(" AS ") + quoteId(s.sources[0].sqlAlias)
                    + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (st.where) sql += QStringLiteral(" WHERE ") + expr(*st.where, s).sql;
        return sql;
    }

    QString remove(const Stmt &st)
    {
        const TableInfo &t = table(st.table);
        Scope s = targetScope(st);
        QString sql = QStringLiteral("DELETE FROM ") + quoteId(t.sqliteName) + QStringLiteral(" AS ") + quoteId(s.sources[0].sqlAlias);
        if (st.where) sql += QStringLiteral(" WHERE ") + expr(*st.where, s).sql;
        return sql;
    }

    // The original text is kept so defaultName can copy an expression's source text.
    QString m_text;
    const QHash<QString, Type> &m_declared;
    const Catalogue &m_cat;
    // Counter behind the t1, t2, ... aliases; it only grows during one run.
    int m_aliases = 0;
    // Parameters in order of first appearance; the position plus one is the ?n number in the SQL.
    QVector<Parameter> m_params;
    QHash<int, Type> m_inferred;   // undeclared binds: the type their first typed use asks for
    QHash<QString, int> m_paramIndex;
};

} // namespace

Translation translate(const QString &oracleSql, const QHash<QString, Type> &declaredTypes, const Catalogue &catalogue)
{
    QHash<QString, Type> declared;
    // Keys are upper-cased here so they match the upper-cased names that param() looks up.
    for (auto it = declaredTypes.begin(); it != declaredTypes.end(); ++it) declared.insert(it.key().toUpper(), it.value());
    return Tx(oracleSql, declared, catalogue).run();
}

} // namespace oracle
