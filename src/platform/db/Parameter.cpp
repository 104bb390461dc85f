/*
 * A Parameter keeps a declared type, a value and whether a value was ever given. The typed setters
 * fix both type and value, and boundValue converts the stored value to the declared type when the
 * statement is bound.
 */
#include "Parameter.h"

namespace db {

void Parameter::setValue(const QVariant &value)
{
    m_value = value;
    m_assigned = true;
}

void Parameter::clear()
{
    m_value = QVariant();
    // Counts as assigned, so the parameter is bound as NULL instead of left unbound.
    m_assigned = true;
}

void Parameter::setAsString(const QString &value)
{
    m_type = DataType::String;
    setValue(value);
}

void Parameter::setAsFloat(double value)
{
    m_type = DataType::Float;
    setValue(value);
}

void Parameter::setAsInteger(qlonglong value)
{
    m_type = DataType::Integer;
    setValue(value);
}

void Parameter::setAsDate(const QDate &value)
{
    m_type = DataType::Date;
    // An invalid date is stored as NULL; a valid one as its start of day, matching boundValue's
    // dates-as-QDateTime form.
    setValue(value.isValid() ? QVariant(value.startOfDay()) : QVariant());
}

void Parameter::setAsDateTime(const QDateTime &value)
{
    m_type = DataType::DateTime;
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

namespace {

QDateTime toDateTime(const QVariant &value, bool *ok)
{
    *ok = true;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    *ok = false;
    return {};
}

} // namespace

QVariant Parameter::boundValue() const
{
    if (isNull())
        return QVariant();
    bool ok = false;
    switch (m_type) {
    case DataType::String:
        return m_value.toString();
    case DataType::Float: {
        const double number = m_value.toDouble(&ok);
        // A value that will not convert, such as "abc" for Float, is passed unchanged for the
        // server to reject.
        return ok ? QVariant(number) : m_value;
    }
    case DataType::Integer: {
        const qlonglong number = m_value.toLongLong(&ok);
        return ok ? QVariant(number) : m_value;
    }
    case DataType::Date: {
        const QDateTime dt = toDateTime(m_value, &ok);
        // The time is dropped: a value at 14:30 is bound as the start of its day.
        return ok ? QVariant(dt.date().startOfDay()) : m_value;
    }
    case DataType::DateTime: {
        const QDateTime dt = toDateTime(m_value, &ok);
        return ok ? QVariant(dt) : m_value;
    }
    case DataType::Unknown:
    case DataType::Blob:
        break;
    }
    // For Unknown and Blob the value is passed as is, except that a QDate still becomes a
    // QDateTime.
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate().startOfDay();
    return m_value;
}

} // namespace db
