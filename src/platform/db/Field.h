#pragma once

#include "DataType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Query;

// One result column of an open query, read on the query's current row. Fields live while the
// query is open.
class Field {
public:
    Field(Query &query, int index, const QString &name, DataType type);

    int index() const { return m_index; }
    QString name() const { return m_name; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    DataType dataType() const { return m_type; }

    QVariant value() const;   // NULL on an empty result
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    qlonglong asInteger() const;
    QDateTime asDateTime() const;
    QString displayText() const;

    // A local edit of the current row: seen by readers of this query, never sent to the server.
    void setValue(const QVariant &value);

private:
    Query &m_query;
    int m_index;
    QString m_name;
    QString m_displayName;
    DataType m_type;
};

} // namespace db
