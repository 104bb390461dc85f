// Reading SQL scripts and writing values as text.
#include "server/CsvWriter.h"
#include "server/SqlScript.h"
#include "server/ValueText.h"

#include <QDateTime>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace kadro::server;

namespace {

TEST(SqlScriptTest, splitsStatementsAndBlocks)
{
    // Semicolons inside quotes, double-quoted identifiers and block comments do not split
    // statements. A ';' after '--' is part of the comment, so the second statement ends at the ';'
    // on the next line. Blocks end at a line holding only '/', spaces allowed, and the repeated
    // '/' yields nothing.
    const QString script = QStringLiteral(
        "-- demo\n"
        "SELECT 'a;b' \"x;y\" FROM DUAL; /* ; */ SELECT 2 FROM DUAL -- ;\n"
        ";\n"
        "BEGIN\n"
        "  KADRO.PKG_KADRO.SET_EMPRESA(2);\n"
        "  DELETE KADRO.CLAUSULA_IN WHERE CHAVE = 1;\n"
        "END;\n"
        "/\n"
        "/\n"
        "declare x number; begin null; end;\n"
        "  /  \n"
        "select 3 from dual\n");
    const QList<ScriptStatement> s = splitSqlScript(script);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0].text, "SELECT 'a;b' \"x;y\" FROM DUAL");
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].text, "SELECT 2 FROM DUAL -- ;");
    EXPECT_FALSE(s[1].block);
    EXPECT_TRUE(s[2].block);
    EXPECT_EQ(s[2].text, "BEGIN\n  KADRO.PKG_KADRO.SET_EMPRESA(2);\n  DELETE KADRO.CLAUSULA_IN WHERE CHAVE = 1;\nEND;");
    EXPECT_EQ(s[2].line, 4);
    EXPECT_TRUE(s[3].block);
    EXPECT_EQ(s[3].text, "declare x number; begin null; end;");
    EXPECT_EQ(s[4].text, "select 3 from dual");   // the last statement may lack its ';'
}

TEST(ValueTextTest, writesValuesTheSameOnEveryLocale)
{
    // Numbers use '.' on every locale and the shortest text that reads back exactly. Whole doubles
    // drop '.0', midnight datetimes print as a date only, and NULL prints as empty.
    const struct { QVariant value; const char *text; } cases[] = {
        {QVariant(), ""},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.0, "-2"},
        {qlonglong(42), "42"},
        {QDateTime(QDate(2024, 3, 9), QTime(0, 0)), "2024-03-09"},
        {QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)), "2024-03-09 07:05:03"},
        {QString::fromUtf8("São João"), "São João"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valueText(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(CsvWriterTest, quotesOnlyWhatNeedsIt)
{
    QString out;
    QTextStream stream(&out);
    CsvWriter csv(stream);
    csv.writeHeader({"A", "B"});
    csv.writeRow({QString("x,y"), QString("diz \"oi\"")});
    csv.writeRow({QVariant(), QString("linha\nnova")});
    stream.flush();
    // Fields holding a comma, quote or newline are quoted with inner quotes doubled. NULL gives an
    // empty field. Rows end in CRLF, while a newline inside a field stays LF.
    EXPECT_EQ(out, "A,B\r\n\"x,y\",\"diz \"\"oi\"\"\"\r\n,\"linha\nnova\"\r\n");
}

} // namespace
