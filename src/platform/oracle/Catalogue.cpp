/*
 * Keeps an in-memory picture of the SQLite schema for the Oracle translator, rebuilt by refresh()
 * only when the main or temp schema version changes. load() reads every table and view column of
 * both schemas and derives owner, name, type, length and precision from each declaration. It also
 * reads routine descriptions from ORA$ROUTINES when that table can be queried. Lookups resolve
 * one- or two-part table names and one- to three-part routine names. They try the setUser owner
 * first, then objects without an owner, then a name that is unique across owners.
 */
#include "Catalogue.h"

#include <sqlite3.h>

namespace oracle {

const ColumnInfo *TableInfo::column(const QString &key) const
{
    // Keys are compared exactly, so callers pass the upper-case column key, not the declared name.
    for (const ColumnInfo &c : columns)
        if (c.key == key) return &c;
    return nullptr;
}

Type Catalogue::typeOf(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    // The order of the tests matters: dates, then binary, then text, then numbers. So "LONG RAW"
    // is Blob while a bare "LONG" is Text, and anything containing "CHAR", such as VARCHAR2 or
    // NCHAR, is Text.
    if (t.isEmpty()) return Type::Unknown;
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")) || t.startsWith(QLatin1String("DATETIME")))
        return Type::Date;
    if (t.startsWith(QLatin1String("BLOB")) || t.startsWith(QLatin1String("RAW")) || t.startsWith(QLatin1String("LONG RAW")))
        return Type::Blob;
    if (t.contains(QLatin1String("CHAR")) || t.startsWith(QLatin1String("CLOB")) || t.startsWith(QLatin1String("TEXT"))
        || t == QLatin1String("LONG"))
        return Type::Text;
    if (t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("INT")) || t.startsWith(QLatin1String("FLOAT"))
        || t.startsWith(QLatin1String("DEC")) || t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("REAL"))
        || t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("SMALLINT")) || t.startsWith(QLatin1String("BIGINT")))
        return Type::Number;
    return Type::Unknown;
}

static qint64 pragmaValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

bool Catalogue::refresh(sqlite3 *db)
{
    const qint64 mainVersion = pragmaValue(db, "PRAGMA main.schema_version");
    const qint64 tempVersion = pragmaValue(db, "PRAGMA temp.schema_version");
    // Both versions must match to skip. Any change to either schema alters its version and reloads
    // everything.
    if (mainVersion == m_mainVersion && tempVersion == m_tempVersion) return false;
    load(db);
    m_mainVersion = mainVersion;
    m_tempVersion = tempVersion;
    return true;
}

static QString text(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p) : QString();
}

void Catalogue::load(sqlite3 *db)
{
    // Each load starts from scratch, so dropped tables and routines disappear.
    m_tables.clear();
    m_byBareName.clear();
    m_routines.clear();
    static const char *const sql[] = {
        "SELECT m.name, p.name, p.type FROM main.sqlite_schema m, pragma_table_info(m.name, 'main') p "
        "WHERE m.type IN ('table','view') ORDER BY m.name, p.cid",
        "SELECT m.name, p.name, p.type FROM temp.sqlite_schema m, pragma_table_info(m.name, 'temp') p "
        "WHERE m.type IN ('table','view') ORDER BY m.name, p.cid"};
    for (const char *q : sql) {
        sqlite3_stmt *st = nullptr;
        // A schema that cannot be read is skipped, and the other one still loads.
        if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString table = text(st, 0);
            const QString key = table.toUpper();
            // Rows arrive ordered by table and column id, so a table's columns are appended in
            // declaration order to the entry made on its first row.
            auto it = m_tables.find(key);
            if (it == m_tables.end()) {
                TableInfo info;
                info.sqliteName = table;
                const int dot = key.indexOf(u'.');
                // Example: "APP.ORDERS" gives owner "APP" and name "ORDERS"; a name without a dot
                // has an empty owner and is its own bare name.
                info.owner = dot < 0 ? QString() : key.left(dot);
                info.name = dot < 0 ? key : key.mid(dot + 1);
                // The tag is the low 24 bits of the upper-case key's hash.
                info.rowidTag = int(qHash(key) & 0xFFFFFF);
                it = m_tables.insert(key, info);
                m_byBareName[info.name].push_back(key);
            }
            const QString column = text(st, 1);
            const QString declared = text(st, 2).toUpper();
            ColumnInfo info{column, column.toUpper(), typeOf(declared)};
            const int open = declared.indexOf(u'('), close = declared.indexOf(u')');
            // Example: "VARCHAR2(30 CHAR)" gives length 30, and "NUMBER(10,2)" gives precision 10
            // and scale 2. A "NUMBER" without brackets keeps precision -1.
            const QStringList size = open > 0 && close > open ? declared.mid(open + 1, close - open - 1).split(u',') : QStringList();
            if (info.type == Type::Text && !size.isEmpty()) info.length = size[0].split(u' ', Qt::SkipEmptyParts).value(0).toInt();
            if (info.type == Type::Number && declared.startsWith(QLatin1String("NUMBER")) && !size.isEmpty()) {
                info.precision = size[0].trimmed().toInt();
                info.scale = size.size() > 1 ? size[1].trimmed().toInt() : 0;
            }
            // INTEGER has no brackets, so it is given precision 38 with the default scale 0.
            if (info.type == Type::Number && declared.startsWith(QLatin1String("INTEGER"))) info.precision = 38;
            it->columns.push_back(info);
        }
        sqlite3_finalize(st);
    }
    sqlite3_stmt *st = nullptr;
    // When this table is missing, the prepare fails and the catalogue has no routines. Finalizing
    // the null statement below is a no-op in SQLite.
    if (sqlite3_prepare_v2(db, "SELECT OWNER, PACKAGE, NAME, KIND, RETURN_TYPE, IMPLEMENTATION FROM \"ORA$ROUTINES\"",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            RoutineInfo r{text(st, 0).toUpper(), text(st, 1).toUpper(), text(st, 2).toUpper(),
                          text(st, 3).toUpper(), text(st, 5), typeOf(text(st, 4))};
            m_routines.push_back(r);
        }
    }
    sqlite3_finalize(st);
}

const TableInfo *Catalogue::findTable(const QVector<ast::Name> &names) const
{
    if (names.size() == 2) {
        // Two parts mean OWNER.NAME and must match exactly.
        auto it = m_tables.find(names[0].key().toUpper() + u'.' + names[1].key().toUpper());
        return it == m_tables.end() ? nullptr : &*it;
    }
    if (names.size() != 1) return nullptr;
    const QString name = names[0].key().toUpper();
    // One part tries the current user's table first, then a table without an owner, then the only
    // table of that bare name in any schema. Two or more such tables give nullptr.
    auto own = m_tables.find(m_user + u'.' + name);
    if (own != m_tables.end()) return &*own;
    auto plain = m_tables.find(name);
    if (plain != m_tables.end()) return &*plain;
    // a bare name of another schema's table, as a public synonym would give it
    auto candidates = m_byBareName.find(name);
    if (candidates != m_byBareName.end() && candidates->size() == 1) { auto it = m_tables.find(candidates->front()); return &*it; }
    return nullptr;
}

const RoutineInfo *Catalogue::findRoutine(const QVector<ast::Name> &names) const
{
    QVector<QString> k;
    for (const ast::Name &n : names) k.push_back(n.key().toUpper());
    auto find = [&](const QString &owner, const QString &package, const QString &name) -> const RoutineInfo * {
        const RoutineInfo *found = nullptr;
        for (const RoutineInfo &r : m_routines) {
            if (r.name != name || r.package != package) continue;
            // A null owner means any owner; a second match is then ambiguous and nothing is
            // returned. A given owner takes the first match.
            if (!owner.isNull() && r.owner != owner) continue;
            if (found && owner.isNull()) return nullptr;   // ambiguous without an owner
            found = &r;
            if (!owner.isNull()) break;
        }
        return found;
    };
    if (k.size() == 3) return find(k[0], k[1], k[2]);
    if (k.size() == 2) {
        // QString("") demands an empty package, unlike the null QString() that means any owner.
        // Two parts are tried in this order: OWNER.ROUTINE without a package, then the current
        // user's PACKAGE.ROUTINE, then a PACKAGE.ROUTINE that is unique across owners.
        if (auto r = find(k[0], QString(""), k[1])) return r;
        if (auto r = find(m_user, k[0], k[1])) return r;
        return find(QString(), k[0], k[1]);
    }
    if (k.size() == 1) {
        // One part is a standalone routine: the current user's, else the only one of that name
        // among all owners.
        if (auto r = find(m_user, QString(""), k[0])) return r;
        return find(QString(), QString(""), k[0]);
    }
    return nullptr;
}

} // namespace oracle
