/*
 * Table-driven check that formatValue renders numbers, strings, nulls and date-times in the pt-BR
 * locale, with dot grouping and comma decimals. Halves round away from zero (0.125 to 0,13, -2.5
 * to -3), and values that round to zero print without a minus sign (-0.004 to 0,00). Numeric text
 * is reformatted and other text passes through. Null gives an empty string, and with an empty
 * format a midnight date-time shows no time.
 */
#include "ReportTestSupport.h"

#include "report/NumberFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>

using report::formatValue;
using report::NumberFormat;

namespace {

struct FormatCase
{
    QVariant value;
    const char *format;
    const char *expected;
};

TEST(NumberFormat, UsesBrazilianSeparatorsAndNeverPrintsMinusZero)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const FormatCase cases[] = {
        {1234.56, "#,0.00;-#,0.00", "1.234,56"},
        {-1234.5, "#,0.00;-#,0.00", "-1.234,50"},
        {1234567.891, "#,0.00;-#,0.00", "1.234.567,89"},
        {0.0, "#,0.00;-#,0.00", "0,00"},
        {-0.004, "#,0.00;-#,0.00", "0,00"},
        {-0.006, "#,0.00;-#,0.00", "-0,01"},
        {0.125, "#,0.00;-#,0.00", "0,13"},
        {qlonglong(1234567), "#,0;-#,0", "1.234.567"},
        {-0.4, "#,0;-#,0", "0"},
        {-2.5, "#,0;-#,0", "-3"},
        {1234.5, "0.00", "1234,50"},
        {-7.0, "0.0", "-7,0"},
        {1234.5, "", "1234,5"},
        {qlonglong(42), "", "42"},
        {QString("00123"), "#,0;-#,0", "123"},
        {QString("ABC"), "#,0.00;-#,0.00", "ABC"},
        {QVariant(), "#,0.00;-#,0.00", ""},
        {QDateTime(QDate(2024, 3, 14), QTime(0, 0)), "", "14/03/2024"},
        {QDateTime(QDate(2024, 3, 14), QTime(8, 5, 9)), "", "14/03/2024 08:05:09"},
    };
    for (const FormatCase &c : cases) {
        // The streamed value and format name the failing case, since the loop gives no other clue.
        EXPECT_EQ(formatValue(c.value, NumberFormat(c.format), brazil), QString(c.expected))
            << c.value.toString().toStdString() << " with " << c.format;
    }
}

} // namespace
