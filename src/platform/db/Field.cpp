/*
 * A Field holds only its query and column index, so every read and write goes through the query
 * and sees the current row and its local edits; the typed getters convert that value on each call.
 */
#include "Field.h"

#include "DatabaseError.h"
#include "DisplayFormat.h"
#include "Query.h"

namespace db {

Field::Field(Query &query, int index, const QString &name, DataType type)
    : m_query(query), m_index(index), m_name(name), m_displayName(name), m_type(type)
{
}

QVariant Field::value() const
{
    return m_query.currentValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    // Strings come back unchanged; other kinds go through displayText, so a date reads as
    // dd/MM/yyyy.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return db::displayText(v);
}

double Field::asFloat() const
{
    const QVariant v = value();
    // NULL reads as 0 rather than failing.
    if (v.isNull())
        return 0;
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return number;
}

qlonglong Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    bool ok = false;
    const qlonglong number = v.toLongLong(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return number;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QString Field::displayText() const
{
    return db::displayText(value());
}

void Field::setValue(const QVariant &value)
{
    m_query.setCurrentValue(m_index, value);
}

} // namespace db
