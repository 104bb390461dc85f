#pragma once

#include "DataType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// A named parameter of a query: declared type and value. A parameter that was never given a
// value is not bound, so the server reports it.
class Parameter {
public:
    explicit Parameter(const QString &name) : m_name(name) {}

    QString name() const { return m_name; }
    DataType dataType() const { return m_type; }
    void setDataType(DataType type) { m_type = type; }

    QVariant value() const { return m_value; }
    bool isAssigned() const { return m_assigned; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

    void setValue(const QVariant &value);
    void clear();   // bound as NULL

    void setAsString(const QString &value);
    void setAsFloat(double value);
    void setAsInteger(qlonglong value);
    void setAsDate(const QDate &value);
    void setAsDateTime(const QDateTime &value);

    // The value in the form the declared type asks for (dates as QDateTime). A value that does
    // not convert is passed as it is, for the server to judge.
    QVariant boundValue() const;

private:
    QString m_name;
    DataType m_type = DataType::Unknown;
    QVariant m_value;
    bool m_assigned = false;
};

} // namespace db
