/*
 * Checks how parameter names are found in SQL and how parameters keep their values. A name is a
 * colon-prefixed word outside string literals, double-quoted identifiers and comments, and is
 * listed once in the spelling first seen. A ParameterList keeps the type and value of each name it
 * is given again and drops the names it is not given. A Parameter converts its value to its
 * declared type when bound.
 */
#include "ParameterList.h"

#include "DatabaseError.h"

#include <gtest/gtest.h>

using namespace db;

TEST(ParameterNames, FoundOutsideLiteralsAndComments)
{
    const struct {
        const char *sql;
        QStringList names;
    } cases[] = {
        {"select * from t where a = :A and b = :b or c = :a", {"A", "b"}},
        {"select kadro.pkg_erro.mensagem_erro(:1) from dual", {"1"}},
        {"where x = ':no' and y = :yes", {"yes"}},
        {"where x = 'it''s :no' || :yes", {"yes"}},
        {"-- :no\nwhere y = :yes /* :no2 */ and z = :z", {"yes", "z"}},
        {"where \"A:B\" = :c", {"c"}},
        {"begin x := :v; end;", {"v"}},
        {"select '10:30' from dual", {}},
    };
    // In the first case :A and :a are one name, so only the first spelling, A, is listed; in the
    // begin block, := is not taken as a parameter.
    for (const auto &c : cases)
        EXPECT_EQ(parseParameterNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

TEST(ParameterList, KeepsTypeAndValueByNameAcrossTextChanges)
{
    ParameterList params;
    params.adoptNames({"A", "DATA"});
    params.byName("a").setAsInteger(7);
    params.byName("data").setAsDate(QDate(2024, 3, 1));

    // Names match without case, so DATA keeps its date while A is dropped: find returns null for
    // it and byName throws.
    params.adoptNames({"data", "NOVO"});
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params.find("A"), nullptr);
    EXPECT_EQ(params.byName("DATA").dataType(), DataType::Date);
    EXPECT_EQ(params.byName("DATA").value().toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_FALSE(params.byName("novo").isAssigned());
    EXPECT_THROW(params.byName("A"), DatabaseError);
}

TEST(Parameter, BoundValueFollowsDeclaredType)
{
    const QDateTime noon(QDate(2024, 3, 1), QTime(12, 30, 5));
    const struct {
        DataType type;
        QVariant input;
        QVariant expected;
    } cases[] = {
        {DataType::Date, noon, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {DataType::DateTime, QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {DataType::DateTime, noon, noon},
        {DataType::Float, QString("2.5"), 2.5},
        {DataType::Float, 3, 3.0},
        {DataType::Integer, QString("42"), qlonglong(42)},
        {DataType::String, 42, QString("42")},
        {DataType::Float, QString("abc"), QString("abc")},   // the server judges it
        {DataType::String, QVariant(), QVariant()},
    };
    // A date or datetime bound as Date or DateTime comes out as a datetime, with Date cut to
    // midnight. Text that does not convert is passed on unchanged, and a null stays null.
    for (const auto &c : cases) {
        Parameter p("P");
        p.setDataType(c.type);
        p.setValue(c.input);
        EXPECT_EQ(p.boundValue(), c.expected) << c.input.toString().toStdString();
        EXPECT_EQ(p.boundValue().typeId(), c.expected.typeId()) << c.input.toString().toStdString();
    }
}
