/*
 * Turns QVariant database values into text that does not depend on the locale, and marks which
 * values count as numbers for alignment.
 */
#include "ValueText.h"

#include <QDateTime>
#include <QLocale>

namespace kadro::server {

bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    // Only integer and floating types count; a number stored as text stays left-aligned.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The C locale with fixed notation and the shortest form prints 1234.5 as 1234.5, never
        // with grouping or padded decimals.
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight drops the time part, so values holding only a date print
        // without a time.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        // Each byte becomes two lowercase hexadecimal digits.
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

} // namespace kadro::server
