#pragma once
// Oracle statement -> SQLite statements. Names and types are resolved against the catalogue,
// and the Oracle semantics that SQLite lacks are written in as runtime function calls.

#include "Catalogue.h"
#include "OracleSession.h"
#include "SqlAst.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace oracle {

struct Parameter {
    QString name;       // upper case, without ':'
    Type type = Type::Unknown;       // declared
    Type inferred = Type::Unknown;   // undeclared: what its first typed use needs (text binds convert to it)
};

struct Translation {
    enum class Step { Sql, Commit, Rollback, SetRole };
    struct Piece {
        Step step = Step::Sql;
        QString sql;
    };
    bool isQuery = false;
    bool isBlock = false;
    QVector<Piece> pieces;
    QStringList columnNames;
    QVector<Type> columnTypes;
    QVector<Parameter> parameters;   // ?1 .. ?n in this order
    QString role;                    // SET ROLE
    QString password;
};

Translation translate(const QString &oracleSql, const QHash<QString, Type> &declaredTypes, const Catalogue &catalogue);

} // namespace oracle
