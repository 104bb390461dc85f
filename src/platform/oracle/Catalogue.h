#pragma once
// What the translator knows of the database: tables (main and temp, "OWNER.NAME") with their
// columns' Oracle types, and the package routines described in "ORA$ROUTINES".

#include "OracleSession.h"
#include "SqlAst.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace oracle {

struct ColumnInfo {
    QString name;    // as declared in SQLite
    QString key;     // upper case, how Oracle names it
    Type type = Type::Unknown;
    int length = 0;        // VARCHAR2(n) / CHAR(n), in characters
    int precision = -1;    // NUMBER(p,s) / INTEGER
    int scale = 0;
};

struct TableInfo {
    QString sqliteName;
    QString owner;   // empty for a table without a dot
    QString name;
    QVector<ColumnInfo> columns;
    int rowidTag = 0;   // stable per table, part of the ROWID text
    const ColumnInfo *column(const QString &key) const;
};

struct RoutineInfo {
    QString owner, package, name, kind, implementation;
    Type returnType = Type::Unknown;
    bool isProcedure() const { return kind == QLatin1String("PROCEDURE"); }
    // The body is an SQL expression with $1, $2, ... for the arguments, not a function's name.
    bool isInline() const { return implementation.startsWith(u'('); }
};

class Catalogue {
public:
    // Reloads when the schema of main or temp changed; returns true when it did.
    bool refresh(sqlite3 *db);
    void setUser(const QString &user) { m_user = user; }

    const TableInfo *findTable(const QVector<ast::Name> &names) const;
    const RoutineInfo *findRoutine(const QVector<ast::Name> &names) const;

    static Type typeOf(const QString &declared);

private:
    void load(sqlite3 *db);
    QHash<QString, TableInfo> m_tables;              // by upper-case SQLite name
    QHash<QString, QVector<QString>> m_byBareName;   // NAME -> SQLite names
    QVector<RoutineInfo> m_routines;
    QString m_user = QStringLiteral("KADRO");
    qint64 m_mainVersion = -1;
    qint64 m_tempVersion = -1;
};

} // namespace oracle
