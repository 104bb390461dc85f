#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// A display format of the "#,0.00;-#,0.00" family: sections for positive and negative values,
// ',' asks for thousands separators, the zeros after '.' give the decimals. Literal text around
// the digits is kept. Separators come from the locale, never from the pattern.
class NumberFormat
{
public:
    NumberFormat() = default;
    explicit NumberFormat(const QString &pattern);

    bool isEmpty() const { return m_sections == 0; }
    QString format(double value, const QLocale &locale = QLocale()) const;

private:
    struct Section
    {
        QString prefix;
        QString suffix;
        int decimals = 0;
        bool thousands = false;
    };
    static Section parseSection(const QString &text);

    Section m_positive;
    Section m_negative;
    int m_sections = 0;
};

// The text a field prints without a format: numbers as they are, dates as dd/MM/yyyy (with the
// time when it is not midnight), NULL as nothing.
QString defaultText(const QVariant &value, const QLocale &locale = QLocale());

// A field's text through an optional format; non-numeric values ignore the format.
QString formatValue(const QVariant &value, const NumberFormat &format, const QLocale &locale = QLocale());

} // namespace report
