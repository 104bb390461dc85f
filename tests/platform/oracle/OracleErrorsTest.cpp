/*
 * Runs statements that must fail through the fixture's session and compares the whole error text,
 * code and message, with what Oracle reports. A second test checks that a multi-row insert failing
 * on its second row leaves no row behind. The cases depend on the fixture's ROMANEIO and
 * NOTA_SAIDA schema and rows.
 */
#include "OracleFixture.h"

namespace {

// Adds nothing to the fixture; it names the suite.
class Errors : public OracleFixture {};

TEST_F(Errors, BadStatementsGiveTheServersMessages)
{
    // Each entry holds a statement and the exact text the session must raise. Several rest on the
    // fixture: ROMANEIO row 1 already exists, CODIGO_EMPRESA is NOT NULL, SITUACAO is CHAR(1), and
    // VALOR_TOTAL is NUMBER(15,2), leaving 13 integer digits where 1E13 needs 14. SET_EMPRESA is
    // registered as a procedure, so naming it in a SELECT is an invalid identifier. Names in
    // messages appear quoted and upper-cased, with aliases such as R kept.
    const struct { const char *sql; const char *error; } cases[] = {
        {"SELECT * FROM NAO_EXISTE", "ORA-00942: table or view does not exist"},
        {"SELECT XYZ FROM KADRO_VEN.ROMANEIO", "ORA-00904: \"XYZ\": invalid identifier"},
        {"SELECT R.XYZ FROM KADRO_VEN.ROMANEIO R", "ORA-00904: \"R\".\"XYZ\": invalid identifier"},
        {"SELEC 1 FROM DUAL", "ORA-00900: invalid SQL statement"},
        {"SELECT 1 FROM DUAL WHERE", "ORA-00936: missing expression"},
        {"SELECT 1 FROM DUAL A B", "ORA-00933: SQL command not properly ended"},
        {"SELECT 1 2 FROM DUAL", "ORA-00923: FROM keyword not found where expected"},
        {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT 1 FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = '1x'", "ORA-01722: invalid number"},
        {"SELECT TO_DATE('aa/01/2024') FROM DUAL", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"SELECT TO_DATE('01x01/2024') FROM DUAL", "ORA-01861: literal does not match format string"},
        {"SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
        {"SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO R, KADRO_MAT.NOTA_SAIDA N", "ORA-00918: column ambiguously defined"},
        {"SELECT SEQUENCIAL_ROMANEIO, COUNT(*) FROM KADRO_VEN.ROMANEIO", "ORA-00937: not a single-group group function"},
        {"SELECT SEQUENCIAL_ROMANEIO, COUNT(*) FROM KADRO_VEN.ROMANEIO GROUP BY CODIGO_EMPRESA", "ORA-00979: not a GROUP BY expression"},
        {"SELECT (SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO) FROM DUAL", "ORA-01427: single-row subquery returns more than one row"},
        {"SELECT KADRO.PKG_KADRO.SET_EMPRESA(1) FROM DUAL", "ORA-00904: \"KADRO\".\"PKG_KADRO\".\"SET_EMPRESA\": invalid identifier"},
        {"UPDATE KADRO_VEN.ROMANEIO SET CODIGO_EMPRESA = NULL WHERE SEQUENCIAL_ROMANEIO = 1",
         "ORA-01407: cannot update (\"KADRO_VEN\".\"ROMANEIO\".\"CODIGO_EMPRESA\") to NULL"},
        {"UPDATE KADRO_MAT.NOTA_SAIDA SET SITUACAO = 'XY'",
         "ORA-12899: value too large for column \"KADRO_MAT\".\"NOTA_SAIDA\".\"SITUACAO\" (actual: 2, maximum: 1)"},
        {"UPDATE KADRO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1E13", "ORA-01438: value larger than specified precision allowed for this column"},
        {"SELECT 'abc FROM DUAL", "ORA-01756: quoted string not properly terminated"},
        {"INSERT INTO KADRO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (1, 1)", "ORA-00001: unique constraint (KADRO_VEN.PK_ROMANEIO) violated"},
        {"INSERT INTO KADRO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9)", "ORA-01400: cannot insert NULL into (\"KADRO_VEN\".\"ROMANEIO\".\"CODIGO_EMPRESA\")"},
        {"SELECT A.X FROM KADRO_VEN.ROMANEIO A, KADRO_MAT.NOTA_SAIDA B WHERE A.SEQUENCIAL_ROMANEIO(+) = B.SEQUENCIAL_ROMANEIO"
         " AND B.SEQUENCIAL_NOTA_SAIDA(+) = A.SEQUENCIAL_ROMANEIO", "ORA-00904: \"A\".\"X\": invalid identifier"},
        {"SELECT 1 FROM KADRO_VEN.ROMANEIO A, KADRO_MAT.NOTA_SAIDA B WHERE A.SEQUENCIAL_ROMANEIO(+) = B.SEQUENCIAL_ROMANEIO"
         " AND B.SEQUENCIAL_NOTA_SAIDA(+) = A.SEQUENCIAL_ROMANEIO", "ORA-01416: two tables cannot be outer-joined to each other"},
    };
    for (const auto &c : cases) {
        // The trace names the failing statement, since one test holds every case.
        SCOPED_TRACE(c.sql);
        // error runs SELECTs through rows and other statements through execute, returning the
        // error text or (no error).
        EXPECT_EQ(error(QString::fromUtf8(c.sql)), QString::fromUtf8(c.error));
    }
}

TEST_F(Errors, AFailingStatementLeavesNothingHalfApplied)
{
    // the second row collides with the first: neither stays
    EXPECT_EQ(error(QStringLiteral("INSERT INTO KADRO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA)"
                                   " SELECT 50, 1 FROM DUAL UNION ALL SELECT 50, 1 FROM DUAL")),
              QStringLiteral("ORA-00001: unique constraint (KADRO_VEN.PK_ROMANEIO) violated"));
    // The fixture inserts four rows, so an unchanged count shows the first new row was undone
    // along with the second.
    EXPECT_EQ(count("KADRO_VEN.ROMANEIO"), 4);
}

} // namespace
