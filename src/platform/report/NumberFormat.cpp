/*
 * Parses a display pattern once into one or two sections, each with a prefix, a suffix, a decimal
 * count and a grouping flag. It then formats numbers through those sections, taking every
 * separator from the locale. defaultText gives the plain text of any value. formatValue chooses
 * between a pattern and that plain text for each value.
 */
#include "NumberFormat.h"

#include <QDateTime>
#include <cmath>
#include <iterator>

namespace report {

NumberFormat::NumberFormat(const QString &pattern)
{
    // An empty pattern leaves zero sections, so isEmpty() is true and format falls back to
    // defaultText.
    if (pattern.isEmpty())
        return;
    const QStringList parts = pattern.split(QLatin1Char(';'));
    m_positive = parseSection(parts.at(0));
    m_sections = 1;
    // A trailing ';' with nothing after it, as in "0.00;", keeps one section, so negatives then
    // get the locale's minus sign.
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        m_negative = parseSection(parts.at(1));
        m_sections = 2;
    }
}

NumberFormat::Section NumberFormat::parseSection(const QString &text)
{
    Section s;
    int first = -1;
    int last = -1;
    // The digit run spans from the first to the last of '#', '0', ',' and '.'; anything between
    // those is ignored, anything outside them is literal text.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section with no digit characters is all prefix, and the number after it prints with no
    // decimals.
    if (first < 0) {
        s.prefix = text;
        return s;
    }
    s.prefix = text.left(first);
    s.suffix = text.mid(last + 1);
    const QString digits = text.mid(first, last - first + 1);
    const int dot = digits.indexOf(QLatin1Char('.'));
    // Example "#,0.00": digits is "#,0.00" and dot is 3. The comma before the dot turns on
    // grouping, and the two places after it give decimals = 2.
    s.thousands = digits.left(dot < 0 ? digits.size() : dot).contains(QLatin1Char(','));
    if (dot >= 0) {
        for (int i = dot + 1; i < digits.size(); ++i) {
            if (digits.at(i) == QLatin1Char('0') || digits.at(i) == QLatin1Char('#'))
                ++s.decimals;
        }
    }
    return s;
}

namespace {

// std::pow with an integer exponent takes the slow logarithm path; a report formats millions of amounts.
double powerOfTen(int exponent)
{
    static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Exponents outside 0..15 fall back to std::pow.
    return exponent >= 0 && exponent < int(std::size(table)) ? table[exponent] : std::pow(10.0, exponent);
}

// A number in the locale with or without group separators. The locale is copied (and so
// detached) only when its options are not those already: a report writes millions of numbers.
QString localeNumber(double value, char form, int precision, const QLocale &locale, bool groups)
{
    const QLocale::NumberOptions options = groups ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator;
    if (locale.numberOptions() == options)
        return locale.toString(value, form, precision);
    QLocale loc = locale;
    loc.setNumberOptions(options);
    return loc.toString(value, form, precision);
}

} // namespace

QString NumberFormat::format(double value, const QLocale &locale) const
{
    if (m_sections == 0)
        return defaultText(value, locale);
    // The sign is decided on the rounded amount, so -0.001 prints as zero, never "-0,00".
    const double scale = powerOfTen(m_positive.decimals);
    // The rounding scale comes from the positive section's decimals whichever section prints: with
    // two decimals, -1234.567 becomes 1234.57.
    const double rounded = std::round(std::abs(value) * scale) / scale;
    const bool negative = value < 0 && rounded != 0.0;
    const Section &s = (negative && m_sections == 2) ? m_negative : m_positive;
    QString text = localeNumber(rounded, 'f', s.decimals, locale, s.thousands);
    if (!s.prefix.isEmpty())
        text.prepend(s.prefix);
    if (!s.suffix.isEmpty())
        text.append(s.suffix);
    // With one section the minus goes before the prefix, so "0.00 kg" gives "-12.50 kg"; a second
    // section prints its own signs instead, as "(0.00)" gives "(12.50)".
    if (negative && m_sections == 1)
        text.prepend(locale.negativeSign());
    return text;
}

QString defaultText(const QVariant &value, const QLocale &locale)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits, no grouping and the locale's decimal separator, so 0.1
        // prints as 0.1 without binary noise.
        return localeNumber(value.toDouble(), 'g', 15, locale, false);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers print without locale grouping.
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A midnight time counts as a date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant &value, const NumberFormat &format, const QLocale &locale)
{
    if (format.isEmpty() || !value.isValid())
        return defaultText(value, locale);
    bool ok = false;
    // Numeric strings convert here too and get the format; values QVariant cannot turn into a
    // double print as defaultText.
    const double number = value.toDouble(&ok);
    return ok ? format.format(number, locale) : defaultText(value, locale);
}

} // namespace report
