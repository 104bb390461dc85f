// Scripts run as the sql command runs them: output, errors, exit code, what stays applied.
#include "EngineTestSupport.h"

#include "server/SqlRunner.h"

#include <QTextStream>

using namespace kadro::server;
using namespace kadro::server::test;

namespace {

// Every case shares this one fixture run, so the cases execute in order against the same session
// and database, and the checks after the loop depend on what the earlier cases left behind.
class SqlRunnerTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Writes straight through the sqlite handle, which sees the table under its quoted dotted
        // name. These two rows make the company count of 2 checked at the end, and company 1 is
        // the key the failing cases duplicate to raise ORA-00001.
        execScript(sqliteHandle(db), "INSERT INTO \"KADRO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                                     "(1, 'Frigorífico Alfa'), (2, 'Beta')");
        // Applied once, before any script. The csv case relies on these session settings to read
        // '42,5' as 42.5 and '09/03/2024' as 2024-03-09.
        execute("BEGIN KADRO.SET_NLS_PARAMETERS; END;");
    }
    struct Run { QString out, err; int exit; };
    // Builds a fresh SqlRunner over the fixture's session for each call and captures stdout and
    // stderr in strings. The flushes push any buffered stream text into r.out and r.err before
    // they are returned.
    Run run(const QString &script, SqlRunner::Format format)
    {
        Run r;
        QTextStream out(&r.out), err(&r.err);
        r.exit = SqlRunner(*session, out, err).run(script, format);
        out.flush();
        err.flush();
        return r;
    }
};

TEST_F(SqlRunnerTest, scripts)
{
    const auto table = SqlRunner::Format::Table;
    const auto csv = SqlRunner::Format::Csv;
    const struct {
        const char *name;
        const char *script;
        SqlRunner::Format format;
        const char *out;
        const char *errStart;   // nullptr: nothing on stderr
        int exit;
    } cases[] = {
        {"aligned table, numbers to the right",
         "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KADRO_FIS.EMPRESA ORDER BY 1;", table,
         "CODIGO_EMPRESA RAZAO_SOCIAL\n"
         "-------------- ----------------\n"
         "             1 Frigorífico Alfa\n"
         "             2 Beta\n"
         "(2 linhas)\n\n",
         nullptr, 0},
        {"csv: text to date and number with the session's settings, quoting, NULL",
         "INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (1, '42,5', '09/03/2024', 'a,b');\n"
         "SELECT CHAVE, NUMERO, DATA, CARACTER, NULL VAZIO FROM KADRO.CLAUSULA_IN;\n"
         "SELECT 1 UM FROM DUAL", csv,
         "CHAVE,NUMERO,DATA,CARACTER,VAZIO\r\n1,42.5,2024-03-09,\"a,b\",\r\n\r\n"
         "UM\r\n1\r\n\r\n",
         nullptr, 0},
        {"block ended by a slash, then a query",
         "BEGIN\n  KADRO.PKG_KADRO.SET_EMPRESA(2);\nEND;\n/\nSELECT KADRO.PKG_KADRO.GET_EMPRESA EMPRESA FROM DUAL;\n", table,
         "EMPRESA\n-------\n      2\n(1 linha)\n\n", nullptr, 0},
        {"an error ends the run; earlier statements stay, the failing one leaves nothing",
         "DELETE KADRO.CLAUSULA_IN;\n"
         "INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 1);\n"
         "INSERT INTO KADRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)\n"
         "  SELECT CODIGO_EMPRESA + 10, RAZAO_SOCIAL FROM KADRO_FIS.EMPRESA\n"
         "  UNION ALL SELECT 1, 'repetida' FROM DUAL;\n"
         "SELECT 1 FROM DUAL;", table,
         "", "ORA-00001", 1},
        {"a failing block is undone whole",
         "BEGIN\n  INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 1);\n"
         "  INSERT INTO KADRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'repetida');\nEND;\n/\n", table,
         "", "ORA-00001", 1},
        {"unknown table", "SELECT * FROM KADRO.NAO_EXISTE;", csv, "", "ORA-00942", 1},
    };
    // Stdout and the exit code are compared exactly. Stderr is checked only by its error-code
    // prefix and trailing newline, so the rest of the message text can change without breaking the
    // test.
    for (const auto &c : cases) {
        const Run r = run(QString::fromUtf8(c.script), c.format);
        EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << c.name;
        EXPECT_EQ(r.exit, c.exit) << c.name;
        if (c.errStart) {
            EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.errStart))) << c.name << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.endsWith('\n')) << c.name;
        } else {
            EXPECT_EQ(r.err, QString()) << c.name;
        }
    }
    // What the failed runs left: the row of key 7 inserted before the failure, no copied
    // company, no row of key 8.
    EXPECT_EQ(scalar(db, "SELECT group_concat(CHAVE) FROM \"KADRO.CLAUSULA_IN\"").toString(), "7");
    // The INSERT ... SELECT would have added companies 11, 12 and a second 1. Because the whole
    // statement failed, none of them stayed, and the failed block's duplicate 2 was also undone,
    // so the count is still the two seeded rows.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM \"KADRO_FIS.EMPRESA\"").toInt(), 2);
}

} // namespace
