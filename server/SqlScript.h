#pragma once
#include <QList>
#include <QString>

namespace kadro::server {

// One statement of a script, as SQL*Plus reads scripts: a statement ends with ';' (outside
// quotes and comments), a PL/SQL block (BEGIN or DECLARE first) with a line holding only '/'.
struct ScriptStatement {
    QString text;        // without the ending ';' for a statement, with its END; for a block
    bool block = false;
    int line = 0;        // where it starts, from 1
};

QList<ScriptStatement> splitSqlScript(const QString &script);

} // namespace kadro::server
