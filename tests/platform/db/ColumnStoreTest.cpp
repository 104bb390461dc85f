/*
 * Checks that the column store gives back exactly what it was given. Each list of values is
 * appended row by row into a one-column store and finished. The store is then read back row by
 * row, comparing the null flag, the value and its type. Dates are expected back as midnight
 * datetimes. Repeated texts are expected to cost far less memory than distinct ones.
 */
#include "ColumnStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace db;

namespace {
// reset(1) sets one column before any row is added; each appendRow takes a pointer to that row's
// single value, and finish runs before any read.
ColumnStore storeOf(const QList<QVariant> &column)
{
    ColumnStore store;
    store.reset(1);
    for (const QVariant &v : column)
        store.appendRow(&v);
    store.finish();
    return store;
}
} // namespace

TEST(ColumnStore, GivesBackWhatWasStored)
{
    const QDateTime dt(QDate(2023, 12, 31), QTime(23, 59, 59));
    const QList<QList<QVariant>> columns = {
        {QVariant(), qlonglong(5), QVariant(), qlonglong(-7)},          // leading NULL
        {qlonglong(1), 2.5, qlonglong(3)},                               // integers then a fraction
        {QString("CO"), QString("CA"), QString("CO"), QVariant(), QString("")},
        {dt, QVariant(), QDate(2020, 1, 2).startOfDay()},
        {qlonglong(1), QString("x"), dt},                                // mixed kinds
        {QVariant(), QVariant()},
        {QByteArray("\x00\x01", 2)},
    };
    for (const auto &column : columns) {
        const ColumnStore store = storeOf(column);
        ASSERT_EQ(store.rowCount(), column.size());
        for (int row = 0; row < column.size(); ++row) {
            const QVariant expected = column[row];
            const QVariant got = store.value(row, 0);
            EXPECT_EQ(store.isNull(row, 0), expected.isNull()) << row;
            // Null rows are checked only through isNull; their QVariant type is not compared.
            if (!expected.isNull()) {
                EXPECT_EQ(got, expected) << row << " " << expected.toString().toStdString();
                EXPECT_EQ(got.typeId(), expected.typeId()) << row;
            }
        }
    }
}

TEST(ColumnStore, DatesComeBackAsDateTimes)
{
    const ColumnStore store = storeOf({QDate(2024, 2, 29)});
    EXPECT_EQ(store.value(0, 0), QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
}

TEST(ColumnStore, RepeatedTextsAreStoredOnce)
{
    QList<QVariant> repeated, distinct;
    for (int i = 0; i < 10000; ++i) {
        repeated.append(QString("KADRO TRANSPORTES LTDA"));
        distinct.append(QString("KADRO TRANSPORTES %1").arg(i, 4, 10, QLatin1Char('0')));
    }
    const size_t repeatedBytes = storeOf(repeated).memoryUsage();
    const size_t distinctBytes = storeOf(distinct).memoryUsage();
    // 10000 copies must fit in under 5 bytes a row, which is too little to store the text in each
    // row. The distinct texts, each 22 characters long, must take over 44 bytes a row, at least
    // two bytes per character.
    EXPECT_LT(repeatedBytes, 10000 * 5u);
    EXPECT_GT(distinctBytes, 10000 * 22u * 2u);
}
