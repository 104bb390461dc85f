#pragma once
// The module's regional settings: how dates and numbers become text where the module turns a
// value into text without an explicit format. The short date format is written with d, m and y
// ("dd/mm/yyyy"); the decimal separator is the workstation's.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace ui {

class RegionalSettings {
public:
    RegionalSettings();

    QString shortDateFormat() const { return m_shortDateFormat; }
    void setShortDateFormat(const QString &format) { m_shortDateFormat = format; }
    QChar decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(QChar separator) { m_decimalSeparator = separator; }

    QString dateToText(QDate date) const;
    // The date, then the time of day ("hh:mm:ss") only when there is one.
    QString dateTimeToText(const QDateTime &value) const;
    // Shortest text with up to 15 significant digits.
    QString numberToText(double value) const;
    // Reads a decimal number written with this decimal separator; false when it is not one.
    bool textToNumber(const QString &text, double *value) const;

private:
    QString qtDatePattern() const;

    QString m_shortDateFormat;
    QChar m_decimalSeparator;
};

} // namespace ui
