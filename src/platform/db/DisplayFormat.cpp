/*
 * Turns field values into display text under the default locale: null and invalid values give
 * empty text, dates use dd/MM/yyyy with a time only when it is not midnight, and numbers are
 * printed without group separators.
 */
#include "DisplayFormat.h"

#include <QDateTime>
#include <QLocale>

namespace db {

namespace {
QLocale numberLocale()
{
    QLocale locale;
    // Without this option 1234567 would print as "1,234,567" in an English locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
} // namespace

QString displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        // A midnight time is treated as "no time", so a date-only value stored as QDateTime prints
        // as a bare date.
        if (dt.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits in the shortest form: 0.5 prints "0.5" and 3.0 prints "3".
        return numberLocale().toString(value.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return numberLocale().toString(value.toLongLong());
    default:
        return value.toString();
    }
}

} // namespace db
