/*
 * Runs Oracle-dialect SQL on the SQLite connection behind a QSqlDatabase. Session turns Oracle
 * text into a cached Translation, keyed by text, user and parameter types, and prepare wraps it in
 * a StatementImpl. StatementImpl prepares one SQLite statement per Sql piece and runs commit,
 * rollback and set-role steps itself. Bound values are converted per parameter type into SQLite
 * storage: dates become stored text, whole numbers become integers and empty text becomes NULL.
 * Column values are converted back by the translation's column types, and sqliteError maps SQLite
 * failures to ORA codes and messages. Every parameter must be bound before execute, and for
 * queries next must return true before value reads a row.
 */
#include "OracleSession.h"

#include "Catalogue.h"
#include "OraFormat.h"
#include "Runtime.h"
#include "Translator.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>

namespace oracle {

// ---- OracleError --------------------------------------------------------------------------------

static std::string oracleText(int code, const QString &message)
{
    // The code is zero-padded to five digits, so code 1 with message "x" gives "ORA-00001: x".
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message).toStdString();
}

// The code is kept beside the formatted text that what() returns, so it can be read without
// parsing.
OracleError::OracleError(int code, const QString &message) : std::runtime_error(oracleText(code, message)), m_code(code) {}

QString OracleError::text() const { return QString::fromStdString(what()); }

namespace {

// The Oracle error for a failed SQLite call.
OracleError sqliteError(sqlite3 *db, bool updating = false)
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    // A message already shaped as an Oracle error is passed through: the five digits fill
    // positions 4 to 8, position 9 must be the colon, and the text starts after ": ". For example
    // "ORA-20001: bad" gives code 20001 and message "bad".
    if (msg.startsWith(QLatin1String("ORA-")) && msg.size() > 10 && msg[9] == u':') {
        const int code = msg.mid(4, 5).toInt();
        return OracleError(code, msg.mid(11));
    }
    const int ext = sqlite3_extended_errcode(db);
    // "UNIQUE constraint failed: OWNER.TABLE.COLUMN, ..."
    auto failedColumn = [&]() {
        // For "UNIQUE constraint failed: HR.EMP.ID, HR.EMP.X" this keeps "HR.EMP.ID", splits at
        // the last dot into table "HR.EMP" and column "ID", then at the first dot into owner "HR"
        // and table "EMP". For "EMP.ID" the owner is empty.
        QString what = msg.section(QLatin1String(": "), 1);
        what = what.section(u',', 0, 0).trimmed();
        const int lastDot = what.lastIndexOf(u'.');
        const QString table = what.left(lastDot), column = what.mid(lastDot + 1);
        const int ownerDot = table.indexOf(u'.');
        return std::make_tuple(ownerDot < 0 ? QString() : table.left(ownerDot), ownerDot < 0 ? table : table.mid(ownerDot + 1), column);
    };
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
        auto [owner, table, column] = failedColumn();
        // SQLite gives no constraint name, so one is built from the table, e.g. "HR.PK_EMP" for a
        // primary key or "UK_EMP" when there is no owner.
        const QString name = (ext == SQLITE_CONSTRAINT_PRIMARYKEY ? QStringLiteral("PK_") : QStringLiteral("UK_")) + table;
        return OracleError(1, QStringLiteral("unique constraint (%1) violated").arg(owner.isEmpty() ? name : owner + u'.' + name));
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        auto [owner, table, column] = failedColumn();
        QStringList parts;
        if (!owner.isEmpty()) parts << u'"' + owner + u'"';
        parts << u'"' + table + u'"' << u'"' + column + u'"';
        // The caller's updating flag picks ORA-01407 over ORA-01400. The quoted parts read e.g.
        // ("HR"."EMP"."ID").
        if (updating) return OracleError(1407, QStringLiteral("cannot update (%1) to NULL").arg(parts.join(u'.')));
        return OracleError(1400, QStringLiteral("cannot insert NULL into (%1)").arg(parts.join(u'.')));
    }
    case SQLITE_CONSTRAINT_CHECK:
        // The constraint name is whatever SQLite reports after ": ".
        return OracleError(2290, QStringLiteral("check constraint (%1) violated").arg(msg.section(QLatin1String(": "), 1)));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return OracleError(2291, QStringLiteral("integrity constraint violated - parent key not found"));
    default: break;
    }
    // The low byte of an extended code is its primary code, so every BUSY or LOCKED variant maps
    // to ORA-00054.
    switch (ext & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    case SQLITE_READONLY:
        return OracleError(16000, QStringLiteral("database open for read-only access"));
    default: break;
    }
    // With no constraint or lock code left, the message text decides. For unknown columns and
    // functions the name after the colon is uppercased into the ORA-00904 text.
    if (msg.startsWith(QLatin1String("no such table"))) return OracleError(942, QStringLiteral("table or view does not exist"));
    if (msg.startsWith(QLatin1String("no such column"))) return OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(msg.section(u':', 1).trimmed().toUpper()));
    if (msg.startsWith(QLatin1String("no such function"))) return OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(msg.section(u':', 1).trimmed().toUpper()));
    // Any other failure becomes ORA-00600 carrying SQLite's own message.
    return OracleError(600, QStringLiteral("internal error code, arguments: [sqlite], [%1]").arg(msg));
}

void execOrThrow(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw sqliteError(db);
}

// Uses the date and time fields as they stand, with no time-zone conversion and with milliseconds
// dropped: days since 1970 times 86400 plus the seconds of the day.
QString storedDate(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return format::toStored(format::daysFromCivil(d.year(), d.month(), d.day()) * 86400 + t.hour() * 3600 + t.minute() * 60 + t.second());
}

QDateTime fromStored(qint64 seconds)
{
    // Floor division, so times before 1970 land on the earlier day: -1 gives days = -((1 + 86399)
    // / 86400) = -1 and rest = 86399, i.e. 23:59:59 on the day before.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 rest = seconds - days * 86400;
    int y, m, d;
    format::civilFromDays(days, y, m, d);
    return QDateTime(QDate(y, m, d), QTime(int(rest / 3600), int(rest / 60 % 60), int(rest % 60)));
}

QVariant numberValue(double d)
{
    // Rounding first lets 0.1 + 0.2 come back as 0.3, and a whole result such as 2.0 as the
    // integer 2.
    d = format::roundSignificant(d);
    if (format::isWholeNumber(d)) return QVariant(qlonglong(d));
    return QVariant(d);
}

// One piece of a translation; stmt stays null for non-Sql steps.
struct Prepared {
    Translation::Step step;
    sqlite3_stmt *stmt = nullptr;
};

class StatementImpl final : public Statement {
public:
    // Each Sql piece is prepared once with the persistent flag and reused across executions. On
    // failure the error is read before any further SQLite call, and the pieces already prepared
    // are finalized here because a throwing constructor never reaches the destructor.
    StatementImpl(sqlite3 *db, std::shared_ptr<const Translation> t) : m_db(db), m_t(std::move(t))
    {
        for (const Translation::Piece &p : m_t->pieces) {
            Prepared prepared{p.step};
            if (p.step == Translation::Step::Sql) {
                const QByteArray sql = p.sql.toUtf8();
                if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared.stmt, nullptr) != SQLITE_OK) {
                    const OracleError e = sqliteError(m_db);
                    sqlite3_finalize(prepared.stmt);
                    finalizeAll();
                    throw e;
                }
            }
            m_pieces.push_back(prepared);
        }
        // One value slot and one bound flag per parameter, in the translation's parameter order.
        m_values.resize(m_t->parameters.size());
        m_bound.fill(false, m_t->parameters.size());
    }
    ~StatementImpl() override { finalizeAll(); }

    QStringList columnNames() const override { return m_t->columnNames; }
    QVector<Type> columnTypes() const override { return m_t->columnTypes; }
    QStringList parameterNames() const override
    {
        QStringList names;
        for (const Parameter &p : m_t->parameters) names << p.name;
        return names;
    }

    void bind(const QString &name, const QVariant &value) override
    {
        // Names match case-insensitively and the leading colon is optional, so ":emp_id" and
        // "EMP_ID" hit the same slot. Binding again overwrites the value, and flags are never
        // cleared, so values carry over to later executes.
        QString key = name.toUpper();
        if (key.startsWith(u':')) key.remove(0, 1);
        for (int i = 0; i < m_t->parameters.size(); ++i) {
            if (m_t->parameters[i].name != key) continue;
            m_values[i] = value;
            m_bound[i] = true;
            return;
        }
        throw OracleError(1036, QStringLiteral("illegal variable name/number"));
    }

    void execute() override
    {
        // Any parameter never bound fails the whole execute with ORA-01008 before SQLite is
        // touched.
        for (int i = 0; i < m_bound.size(); ++i)
            if (!m_bound[i]) throw OracleError(1008, QStringLiteral("not all variables bound"));
        m_pending = false;
        m_affected = 0;
        // A query uses only its first piece. The first row is stepped here so errors surface from
        // execute, and m_pending makes the next call to next hand out that row without stepping.
        if (m_t->isQuery) {
            sqlite3_stmt *st = m_pieces.front().stmt;
            sqlite3_reset(st);
            bindAll(st);
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) m_pending = true;
            else if (rc != SQLITE_DONE) { const OracleError e = sqliteError(m_db); sqlite3_reset(st); throw e; }
            m_active = m_pending;
            return;
        }
        // A statement that is only a commit, rollback or set role runs without the savepoint
        // wrapper.
        if (m_pieces.size() == 1 && m_pieces.front().step != Translation::Step::Sql) {
            runControl(m_pieces.front().step);
            return;
        }
        // one statement or block: all of it or nothing
        execOrThrow(m_db, "SAVEPOINT ora_statement");
        try {
            for (const Prepared &p : m_pieces) {
                if (p.step == Translation::Step::Sql) {
                    sqlite3_reset(p.stmt);
                    bindAll(p.stmt);
                    int rc;
                    // Rows produced by a non-query piece are stepped through and discarded.
                    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {}
                    if (rc != SQLITE_DONE) {
                        // The updating flag comes from the piece's SQL text starting with UPDATE,
                        // so a NOT NULL failure reports ORA-01407 rather than ORA-01400.
                        const OracleError e = sqliteError(m_db, QByteArray(sqlite3_sql(p.stmt)).startsWith("UPDATE"));
                        sqlite3_reset(p.stmt);
                        throw e;
                    }
                    // Changes are summed across pieces; for a block the total is replaced by 1
                    // once all pieces succeed.
                    if (sqlite3_stmt_readonly(p.stmt) == 0 || !m_t->isBlock) m_affected += sqlite3_changes(m_db);
                    sqlite3_reset(p.stmt);
                } else {
                    // Control steps run with the savepoint released, so a commit or rollback acts
                    // on the surrounding transaction; a fresh savepoint then covers the pieces
                    // after it.
                    execOrThrow(m_db, "RELEASE ora_statement");
                    runControl(p.step);
                    execOrThrow(m_db, "SAVEPOINT ora_statement");
                }
            }
        } catch (...) {
            // Results are ignored so the original exception is the one rethrown. ROLLBACK TO
            // leaves the savepoint open, hence the RELEASE after it.
            sqlite3_exec(m_db, "ROLLBACK TO ora_statement", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE ora_statement", nullptr, nullptr, nullptr);
            throw;
        }
        execOrThrow(m_db, "RELEASE ora_statement");
        if (m_t->isBlock) m_affected = 1;   // a PL/SQL block reports one, as OCI does
    }

    // After a query's last row or an error the statement is reset and marked inactive, so later
    // next calls return false and value returns null until execute runs again.
    bool next() override
    {
        if (!m_t->isQuery || !m_active) return false;
        if (m_pending) {
            m_pending = false;
            return true;
        }
        sqlite3_stmt *st = m_pieces.front().stmt;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        m_active = false;
        if (rc != SQLITE_DONE) { const OracleError e = sqliteError(m_db); sqlite3_reset(st); throw e; }
        sqlite3_reset(st);
        return false;
    }

    QVariant value(int column) const override
    {
        // Out-of-range columns, non-queries and a finished cursor all give an invalid QVariant, as
        // does SQL NULL.
        if (!m_t->isQuery || !m_active || column < 0 || column >= m_t->columnTypes.size()) return QVariant();
        sqlite3_stmt *st = m_pieces.front().stmt;
        const int storage = sqlite3_column_type(st, column);
        if (storage == SQLITE_NULL) return QVariant();
        auto text = [&] {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
        };
        // The declared column type is tried first; any case it does not settle falls through to
        // the conversion by storage class below.
        switch (m_t->columnTypes[column]) {
        case Type::Date:
            // Text in the stored form becomes a QDateTime; any other text is returned unchanged.
            if (storage == SQLITE_TEXT) {
                const auto s = format::parseStored(reinterpret_cast<const char *>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
                if (s) return fromStored(*s);
            }
            return text();
        case Type::Text:
            // A float in a text column is written as default number text with '.', e.g. 0.5 as
            // ".5". Empty text reads as NULL, and blobs fall through.
            if (storage == SQLITE_FLOAT) return format::numberText(sqlite3_column_double(st, column), u'.');
            if (storage == SQLITE_BLOB) break;
            { const QString t = text(); return t.isEmpty() ? QVariant() : QVariant(t); }
        case Type::Number:
            // Text in a number column is parsed with '.' and returned as a number when it parses,
            // else as the raw text.
            if (storage == SQLITE_TEXT) {
                if (const auto n = format::parseNumber(text(), u'.')) return numberValue(*n);
                return text();
            }
            break;
        default: break;
        }
        switch (storage) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, column)));
        case SQLITE_FLOAT: return numberValue(sqlite3_column_double(st, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column));
        default: { const QString t = text(); return t.isEmpty() ? QVariant() : QVariant(t); }
        }
    }

    int rowsAffected() const override { return m_affected; }

private:
    // Control pieces hold null statements, which sqlite3_finalize accepts as a no-op.
    void finalizeAll()
    {
        for (Prepared &p : m_pieces) sqlite3_finalize(p.stmt);
        m_pieces.clear();
    }

    void runControl(Translation::Step step)
    {
        switch (step) {
        case Translation::Step::Commit:
            // With autocommit on no transaction is open, so there is nothing to end and the step
            // does nothing.
            if (!sqlite3_get_autocommit(m_db)) execOrThrow(m_db, "COMMIT");
            break;
        case Translation::Step::Rollback:
            if (!sqlite3_get_autocommit(m_db)) execOrThrow(m_db, "ROLLBACK");
            break;
        case Translation::Step::SetRole: setRole(); break;
        case Translation::Step::Sql: break;
        }
    }

    // The role name is matched uppercased and the password's SHA-256 hex digest case-insensitively
    // against ORA$ROLES. Any prepare or lookup failure gives ORA-01979. On success the role is
    // appended once to the comma-separated ENABLED_ROLES setting.
    void setRole()
    {
        const QString role = m_t->role;
        const QByteArray hash = QCryptographicHash::hash(m_t->password.toUtf8(), QCryptographicHash::Sha256).toHex();
        sqlite3_stmt *st = nullptr;
        bool ok = false;
        if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM \"ORA$ROLES\" WHERE upper(NAME) = ? AND lower(PASSWORD_SHA256) = ?", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray r = role.toUpper().toUtf8();
            sqlite3_bind_text(st, 1, r.constData(), int(r.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
        if (!ok) throw OracleError(1979, QStringLiteral("missing or invalid password for role '%1'").arg(role));
        QStringList roles = runtime::readSetting(m_db, "ENABLED_ROLES").split(u',', Qt::SkipEmptyParts);
        if (!roles.contains(role)) roles << role;
        runtime::writeSetting(m_db, "ENABLED_ROLES", roles.join(u','));
    }

    // Read lazily and cleared by bindAll, so NLS settings are read at most once per piece binding
    // and changes made between executions are seen.
    const Nls &nls()
    {
        if (!m_nls) m_nls = runtime::readNls(m_db);
        return *m_nls;
    }

    void bindText(sqlite3_stmt *st, int index, const QString &text)
    {
        // Empty text binds NULL; SQLITE_TRANSIENT makes SQLite copy the local UTF-8 buffer.
        if (text.isEmpty()) { sqlite3_bind_null(st, index); return; }   // '' is NULL
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }

    void bindNumber(sqlite3_stmt *st, int index, double d)
    {
        // Whole values bind as integers, so 3.0 is stored as 3.
        if (format::isWholeNumber(d)) sqlite3_bind_int64(st, index, qint64(d));
        else sqlite3_bind_double(st, index, d);
    }

    void bindAll(sqlite3_stmt *st)
    {
        m_nls.reset();
        const int count = sqlite3_bind_parameter_count(st);
        // Binds by position up to the smaller of the two counts, so the translation's parameter
        // order must match the placeholder order in each piece.
        for (int i = 0; i < m_t->parameters.size() && i < count; ++i) bindOne(st, i + 1, m_t->parameters[i], m_values[i]);
    }

    void bindOne(sqlite3_stmt *st, int index, const Parameter &p, const QVariant &v)
    {
        // An invalid or null variant binds NULL whatever the parameter type.
        if (!v.isValid() || v.isNull()) { sqlite3_bind_null(st, index); return; }
        const int typeId = v.metaType().id();
        const bool isString = typeId == QMetaType::QString || typeId == QMetaType::QChar;
        const bool isDate = typeId == QMetaType::QDateTime || typeId == QMetaType::QDate;
        const bool isNumeric = typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong
                            || typeId == QMetaType::ULongLong || typeId == QMetaType::Double || typeId == QMetaType::Float
                            || typeId == QMetaType::Bool || typeId == QMetaType::Long || typeId == QMetaType::Short;
        // A QDate is taken as midnight of that day; both date kinds get the stored text up front.
        const QString dateText = typeId == QMetaType::QDate ? storedDate(QDateTime(v.toDate(), QTime(0, 0)))
                                : isDate ? storedDate(v.toDateTime()) : QString();
        Type target = p.type;
        // A parameter of unknown type that receives a string uses the type inferred from how the
        // statement reads it.
        if (target == Type::Unknown && isString) target = p.inferred;   // text the statement reads as a date or number
        switch (target) {
        case Type::Date:
            if (isDate) { bindText(st, index, dateText); return; }
            if (isString) {
                const QString s = v.toString();
                if (s.isEmpty()) { sqlite3_bind_null(st, index); return; }
                try {
                    // Text into a date parameter is parsed with the session date format. Fields it
                    // omits default from runtime::nowSeconds, and format failures keep their ORA
                    // code.
                    bindText(st, index, format::toStored(format::parseDate(s, nls().dateFormat, runtime::nowSeconds(m_db))));
                } catch (const FormatError &e) { throw OracleError(e.code, e.message); }
                return;
            }
            // Anything neither date nor string, e.g. an int, is rejected as ORA-00932.
            throw OracleError(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
        case Type::Number:
            if (isNumeric) {
                // Only Double and Float can carry fractions; other numeric kinds, bool included,
                // bind as 64-bit integers.
                if (typeId == QMetaType::Double || typeId == QMetaType::Float) bindNumber(st, index, v.toDouble());
                else sqlite3_bind_int64(st, index, v.toLongLong());
                return;
            }
            if (isString) {
                const QString s = v.toString();
                if (s.isEmpty()) { sqlite3_bind_null(st, index); return; }
                // Parsed with the session decimal character, so with ',' the text "2,5" binds 2.5;
                // unparseable text is ORA-01722.
                const auto n = format::parseNumber(s, nls().decimal);
                if (!n) throw OracleError(1722, QStringLiteral("invalid number"));
                bindNumber(st, index, *n);
                return;
            }
            if (isDate) throw OracleError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            // Other kinds, such as a byte array, fall through to the binding by variant type
            // below.
            break;
        case Type::Text:
            if (isNumeric) {
                // Numbers into text use the session decimal character, e.g. 2.5 becomes "2,5" when
                // it is ','.
                if (typeId == QMetaType::Double || typeId == QMetaType::Float) bindText(st, index, format::numberText(v.toDouble(), nls().decimal));
                else bindText(st, index, QString::number(v.toLongLong()));
                return;
            }
            if (isDate) {
                try {
                    // dateText came from storedDate, so parseStored succeeds on it; the date is
                    // then written in the session date format.
                    bindText(st, index, format::formatDate(*format::parseStored(dateText), nls().dateFormat));
                } catch (const FormatError &e) { throw OracleError(e.code, e.message); }
                return;
            }
            break;
        default: break;
        }
        // Binding by the variant's own type when the target type gave no answer; an empty byte
        // array binds NULL like empty text.
        if (isString) { bindText(st, index, v.toString()); return; }
        if (isDate) { bindText(st, index, dateText); return; }
        if (typeId == QMetaType::Double || typeId == QMetaType::Float) { bindNumber(st, index, v.toDouble()); return; }
        if (isNumeric) { sqlite3_bind_int64(st, index, v.toLongLong()); return; }
        if (typeId == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            if (b.isEmpty()) sqlite3_bind_null(st, index);
            else sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            return;
        }
        bindText(st, index, v.toString());
    }

    // m_values and m_bound share the parameter indices; m_pending marks a row fetched by execute
    // but not yet returned by next, and m_active marks a current query row.
    sqlite3 *m_db;
    std::shared_ptr<const Translation> m_t;
    QVector<Prepared> m_pieces;
    QVector<QVariant> m_values;
    QVector<bool> m_bound;
    std::optional<Nls> m_nls;
    bool m_pending = false;
    bool m_active = false;
    int m_affected = 0;
};

sqlite3 *handleOf(const QSqlDatabase &connection)
{
    // The handle is a QVariant holding a sqlite3 pointer only for the SQLite driver; any other
    // driver, or none, gives null.
    if (!connection.driver()) return nullptr;
    const QVariant v = connection.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

} // namespace

// ---- Session ------------------------------------------------------------------------------------

struct Session::Private {
    // cache maps a translation key to its shared Translation; translations counts only cache
    // misses.
    sqlite3 *db = nullptr;
    Catalogue catalogue;
    QHash<QString, std::shared_ptr<const Translation>> cache;
    int translations = 0;

    std::shared_ptr<const Translation> translation(const QString &oracleSql, const QHash<QString, Type> &paramTypes);
};

Session::Session(const QSqlDatabase &connection) : d(std::make_unique<Private>())
{
    d->db = handleOf(connection);
    // A connection that is not SQLite fails as ORA-03114.
    if (!d->db) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
    runtime::install(d->db);
}

Session::~Session() = default;

sqlite3 *Session::handle() const { return d->db; }

int Session::translationCount() const { return d->translations; }

std::shared_ptr<const Translation> Session::Private::translation(const QString &oracleSql, const QHash<QString, Type> &paramTypes)
{
    // A catalogue refresh that reports a change drops every cached translation.
    if (catalogue.refresh(db)) cache.clear();
    // bare table names resolve in the session user's schema first
    const QString user = runtime::readSetting(db, "USER").toUpper();
    catalogue.setUser(user);
    // Key layout: SQL, U+001E, user, then U+001F and the sorted "NAME=type" list. Sorting makes
    // the key independent of QHash order, so {a: Number, B: Date} and {b: Date, A: Number} hit the
    // same entry.
    QString key = oracleSql + QChar(0x1e) + user;
    if (!paramTypes.isEmpty()) {
        QStringList types;
        for (auto it = paramTypes.begin(); it != paramTypes.end(); ++it)
            types << it.key().toUpper() + u'=' + QString::number(int(it.value()));
        types.sort();
        key += QChar(0x1f) + types.join(u',');
    }
    std::shared_ptr<const Translation> t = cache.value(key);
    if (t) return t;
    auto fresh = std::make_shared<Translation>(oracle::translate(oracleSql, paramTypes, catalogue));
    ++translations;
    // a statement that carries a password is not kept
    if (fresh->role.isEmpty()) {
        // Past 1000 entries the whole cache is emptied rather than pruned.
        if (cache.size() > 1000) cache.clear();
        cache.insert(key, fresh);
    }
    return fresh;
}

QStringList Session::translate(const QString &oracleSql, const QHash<QString, Type> &paramTypes)
{
    QStringList out;
    for (const Translation::Piece &p : d->translation(oracleSql, paramTypes)->pieces) out << p.sql;
    return out;
}

std::unique_ptr<Statement> Session::prepare(const QString &oracleSql, const QHash<QString, Type> &paramTypes)
{
    return std::make_unique<StatementImpl>(d->db, d->translation(oracleSql, paramTypes));
}

// Types come from the variants: date kinds give Date, QString gives Text, QByteArray gives Blob,
// and anything else convertible to double gives Number. Names the statement does not use are
// skipped, while parameters left unbound make execute throw ORA-01008.
int Session::execute(const QString &oracleSql, const QHash<QString, QVariant> &params)
{
    QHash<QString, Type> types;
    for (auto it = params.begin(); it != params.end(); ++it) {
        const int id = it.value().metaType().id();
        Type t = Type::Unknown;
        if (id == QMetaType::QDateTime || id == QMetaType::QDate) t = Type::Date;
        else if (id == QMetaType::QString) t = Type::Text;
        else if (id == QMetaType::QByteArray) t = Type::Blob;
        else if (it.value().canConvert<double>() && id != QMetaType::UnknownType) t = Type::Number;
        types.insert(it.key().toUpper(), t);
    }
    auto st = prepare(oracleSql, types);
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (st->parameterNames().contains(it.key().toUpper())) st->bind(it.key(), it.value());
    }
    st->execute();
    return st->rowsAffected();
}

} // namespace oracle
