/*
 * Converts dates and numbers to and from text with the module's short date format and decimal
 * separator, using the C locale underneath so only these two settings shape the result.
 */
#include "RegionalSettings.h"

#include <QLocale>

namespace ui {

RegionalSettings::RegionalSettings()
    : m_shortDateFormat(QStringLiteral("dd/mm/yyyy"))
    , m_decimalSeparator(QLocale().decimalPoint().at(0))
{
}

QString RegionalSettings::qtDatePattern() const
{
    QString pattern = m_shortDateFormat;
    // "dd/mm/yyyy" becomes "dd/MM/yyyy"; minutes cannot be written in this format.
    pattern.replace(QLatin1Char('m'), QLatin1Char('M'));   // m is the month in our notation
    return pattern;
}

QString RegionalSettings::dateToText(QDate date) const
{
    return QLocale::c().toString(date, qtDatePattern());
}

QString RegionalSettings::dateTimeToText(const QDateTime &value) const
{
    QString text = dateToText(value.date());
    // A value at exactly midnight gives the date alone; otherwise a 24-hour time follows.
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString RegionalSettings::numberToText(double value) const
{
    QString text = QString::number(value, 'g', 15);
    // With ',' as separator, 2.5 gives "2,5" and 1e20 gives "1e+20".
    text.replace(QLatin1Char('.'), m_decimalSeparator);
    return text;
}

bool RegionalSettings::textToNumber(const QString &text, double *value) const
{
    QString normal = text.trimmed();
    // A dot is refused when it is not the separator, since the C locale would read it as a decimal
    // point: with ',' "1.5" fails and "1,5" gives 1.5.
    if (normal.isEmpty() || (m_decimalSeparator != QLatin1Char('.') && normal.contains(QLatin1Char('.'))))
        return false;
    normal.replace(m_decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double parsed = QLocale::c().toDouble(normal, &ok);
    if (ok && value)
        *value = parsed;
    return ok;
}

} // namespace ui
