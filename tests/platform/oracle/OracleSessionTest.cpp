/*
 * Checks that SQL written for Oracle runs through oracle::Session on the SQLite fixture with
 * Oracle's results: rows and value kinds for a wide set of queries, column names and types,
 * session state kept in the connection, binds, DML conversions, blocks, transactions, SET ROLE,
 * the translation cache, and lookup text holding quotes. Expected rows go through sameRows, so a
 * whole result must come back as N and a fractional one as D, as Oracle's number would print.
 */
#include "OracleFixture.h"

using oracle::Type;

namespace {

// One query check: a label for the trace, the statement, and the expected rows in order.
struct QueryCase {
    const char *what;
    const char *sql;
    Rows expected;
};

// Adds nothing to the fixture; it names the suite.
class Dialect : public OracleFixture {};

TEST_F(Dialect, QueriesGiveOraclesRowsAndTypes)
{
    // The expected rows follow the fixture data and the session's defaults seen in the cases, a
    // comma decimal separator and DD/MM/YYYY dates. In the || case NULL and Bruno's NULL
    // OBSERVACOES add nothing, 1.5 prints 1,5, 0.25 prints ,25 and key 2 ends it, giving
    // A1,5-,252. In the date case 14:30 on 10/03 plus 1.5 days is 02:30 on 12/03, DATA_FINANCEIRO
    // 12/03 less 10/03 is 2, and 1/24 is one hour back.
    const QueryCase cases[] = {
        {"outer join chain keeps every invoice",
         "SELECT NS.SEQUENCIAL_NOTA_SAIDA, RA.VALOR, M.NOME FROM KADRO_MAT.NOTA_SAIDA NS, KADRO_VEN.ROMANEIO_ACERTO_PASTA RA,"
         " KADRO_VEN.ROMANEIO RO, KADRO_RH.FUNCIONARIO M WHERE RA.SEQUENCIAL_NOTA_SAIDA(+) = NS.SEQUENCIAL_NOTA_SAIDA"
         " AND NS.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO(+) AND RO.CODIGO_MOTORISTA = M.CODIGO_FUNCIONARIO(+) ORDER BY 1",
         {{N(10), D(150.5), S("Ana")}, {N(11), Null, S("Ana")}, {N(12), N(3), Null}, {N(13), Null, Null}}},
        {"the order of the FROM list does not matter",
         "SELECT NS.SEQUENCIAL_NOTA_SAIDA, RA.VALOR, M.NOME FROM KADRO_RH.FUNCIONARIO M, KADRO_VEN.ROMANEIO RO,"
         " KADRO_VEN.ROMANEIO_ACERTO_PASTA RA, KADRO_MAT.NOTA_SAIDA NS WHERE RO.CODIGO_MOTORISTA = M.CODIGO_FUNCIONARIO(+)"
         " AND RA.SEQUENCIAL_NOTA_SAIDA(+) = NS.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO(+) ORDER BY 1",
         {{N(10), D(150.5), S("Ana")}, {N(11), Null, S("Ana")}, {N(12), N(3), Null}, {N(13), Null, Null}}},
        {"a condition on the outer table alone stays in the join",
         "SELECT NS.SEQUENCIAL_NOTA_SAIDA, RA.VALOR FROM KADRO_MAT.NOTA_SAIDA NS, KADRO_VEN.ROMANEIO_ACERTO_PASTA RA"
         " WHERE RA.SEQUENCIAL_NOTA_SAIDA(+) = NS.SEQUENCIAL_NOTA_SAIDA AND RA.VALOR(+) > 100 ORDER BY NS.SEQUENCIAL_NOTA_SAIDA",
         {{N(10), D(150.5)}, {N(11), Null}, {N(12), Null}, {N(13), Null}}},
        {"a plain condition on the outer table filters after the join",
         "SELECT NS.SEQUENCIAL_NOTA_SAIDA FROM KADRO_MAT.NOTA_SAIDA NS, KADRO_VEN.ROMANEIO_ACERTO_PASTA RA"
         " WHERE RA.SEQUENCIAL_NOTA_SAIDA(+) = NS.SEQUENCIAL_NOTA_SAIDA AND NVL(RA.SEQUENCIAL_ROMANEIO, 1) = 1 ORDER BY 1",
         {{N(10)}, {N(11)}, {N(13)}}},
        {"DECODE matches NULL with NULL",
         "SELECT DECODE(SITUACAO, NULL, 'vazio', 'I', 'impressa', 'outra') FROM KADRO_MAT.NOTA_SAIDA ORDER BY SEQUENCIAL_NOTA_SAIDA",
         {{S("impressa")}, {S("vazio")}, {S("outra")}, {S("outra")}}},
        {"DECODE takes the first result's type",
         "SELECT DECODE(SITUACAO, 'I', 1, '2') FROM KADRO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (10, 12) ORDER BY 1",
         {{N(1)}, {N(2)}}},
        {"|| skips NULL and writes numbers as Oracle does",
         "SELECT 'A' || NULL || OBSERVACOES || 1.5 || '-' || 0.25 || SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 2",
         {{S("A1,5-,252")}}},
        {"NULLs sort last ascending and first descending",
         "SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO ORDER BY DATA_FINANCEIRO, 1 DESC",
         {{N(1)}, {N(4)}, {N(3)}, {N(2)}}},
        {"descending puts NULLs first",
         "SELECT CODIGO_MOTORISTA FROM KADRO_VEN.ROMANEIO ORDER BY CODIGO_MOTORISTA DESC",
         {{Null}, {Null}, {N(200)}, {N(100)}}},
        {"the empty text is NULL",
         "SELECT COUNT(*), NVL('', 'x'), SUBSTR('abc', 5), LENGTH(''), TRIM('  ') FROM KADRO_VEN.ROMANEIO WHERE OBSERVACOES = ''",
         {{N(0), S("x"), Null, Null, Null}}},
        {"date arithmetic and TRUNC",
         "SELECT DATA + 1.5, TRUNC(DATA), DATA_FINANCEIRO - TRUNC(DATA), DATA - 1/24, TRUNC(DATA, 'MM') FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 1",
         {{T(2024, 3, 12, 2, 30), T(2024, 3, 10), N(2), T(2024, 3, 10, 13, 30), T(2024, 3, 1)}}},
        {"a text compared with a date reads through the session's date format",
         "SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO WHERE TRUNC(DATA) BETWEEN '11/03/2024' AND '01/04/2024' ORDER BY 1",
         {{N(2)}, {N(3)}}},
        {"a date joined to text takes the session's date format",
         "SELECT DATA || '', TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(DATA, 'FMDD/MM') FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 1",
         {{S("10/03/2024"), S("10/03/2024 14:30:00"), S("10/3")}}},
        {"a text compared with a number becomes a number",
         "SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ' 2 '", {{N(2)}}},
        {"LIKE is case-sensitive and keeps its wildcards",
         "SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO WHERE OBSERVACOES LIKE 'entrega%' OR OBSERVACOES LIKE '_ua d%'",
         {{N(4)}}},
        {"UPPER and LOWER change every letter",
         "SELECT UPPER(OBSERVACOES), LOWER('ÁRVORE') FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 3",
         {{S("AÇÃO"), S("árvore")}}},
        {"number formats",
         "SELECT TO_CHAR(1, '09'), TO_CHAR(1.5), TO_CHAR(1234.5, 'FM9G990D00'), TO_CHAR(-7, '999'), TO_NUMBER('42,5') FROM DUAL",
         {{S(" 01"), S("1,5"), S("1.234,50"), S("  -7"), D(42.5)}}},
        {"a quotient keeps its precision through the rest of the expression",
         "SELECT 1 / 3 * 3, 100 / 7 * 7, 10 / 4, TO_CHAR(2 / 3) FROM DUAL",
         {{N(1), N(100), D(2.5), S(",666666666666667")}}},
        {"numbers as text in full, without noise",
         "SELECT TO_CHAR(0.00001), TO_CHAR(-0.5), TO_CHAR(0.1 + 0.2), TO_CHAR(123456.789) FROM DUAL",
         {{S(",00001"), S("-,5"), S(",3"), S("123456,789")}}},
        {"date formats both ways; the input may stop before the picture",
         "SELECT TO_DATE('5/3/2024 7:08', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('2024-03-05', 'YYYY-MM-DD HH24:MI'),"
         " TO_CHAR(TO_DATE('05/03/2024 19:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'YYYYMMDD HH12:MI:SS PM Mon') FROM DUAL",
         {{T(2024, 3, 5, 7, 8), T(2024, 3, 5), S("20240305 07:08:09 PM Mar")}}},
        {"text functions count as Oracle does",
         "SELECT SUBSTR('Kadro', 0, 2), SUBSTR('Kadro', -3), INSTR('banana', 'an', 1, 2), LPAD('7', 3, '0'), RPAD('ab', 1),"
         " REPLACE('a-b-c', '-'), LTRIM('xxab', 'x'), GREATEST(3, 9, 4), MOD(7, 3), ROUND(2.5), TRUNC(-2.7), ABS(-1.25) FROM DUAL",
         {{S("Ka"), S("dro"), N(4), S("007"), S("a"), S("abc"), S("ab"), N(9), N(1), N(3), N(-2), D(1.25)}}},
        {"a package function with and without parentheses, any case",
         "SELECT KADRO.PKG_KADRO.GET_EMPRESA, kadro.pkg_kadro.get_empresa() EMPRESA FROM DUAL", {{N(7), N(7)}}},
        {"grouping, sums and NULL groups",
         "SELECT SEQUENCIAL_ROMANEIO, SUM(VALOR_TOTAL), COUNT(*) FROM KADRO_MAT.NOTA_SAIDA GROUP BY SEQUENCIAL_ROMANEIO ORDER BY 1",
         {{N(1), N(200), N(2)}, {N(2), N(10), N(1)}, {Null, N(5), N(1)}}},
        {"ANSI joins",
         "SELECT N.SEQUENCIAL_NOTA_SAIDA, R.CODIGO_EMPRESA FROM KADRO_MAT.NOTA_SAIDA N LEFT OUTER JOIN KADRO_VEN.ROMANEIO R"
         " ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO JOIN KADRO_VEN.ROMANEIO_ACERTO_PASTA A ON A.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA ORDER BY 1",
         {{N(10), N(1)}, {N(12), N(2)}}},
        {"HAVING filters groups",
         "SELECT SEQUENCIAL_ROMANEIO FROM KADRO_MAT.NOTA_SAIDA GROUP BY SEQUENCIAL_ROMANEIO HAVING COUNT(*) > 1", {{N(1)}}},
        {"LIKE with ESCAPE, and a search on a number column reads it as text",
         "SELECT * FROM (SELECT SEQUENCIAL_ROMANEIO \"Código\", 'a_b' X FROM KADRO_VEN.ROMANEIO) WHERE Upper(\"Código\") LIKE '%3%'"
         " AND X LIKE 'a\\_b' ESCAPE '\\'",
         {{N(3), S("a_b")}}},
        {"UNION ALL ordered by a column name",
         "SELECT SEQUENCIAL_ROMANEIO CODIGO, 'R' TIPO FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO < 3 UNION ALL"
         " SELECT SEQUENCIAL_NOTA_SAIDA, 'N' FROM KADRO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA > 11 ORDER BY CODIGO DESC",
         {{N(13), S("N")}, {N(12), S("N")}, {N(2), S("R")}, {N(1), S("R")}}},
        {"scalar subquery, EXISTS, IN (subquery) and a derived table ordered by its column",
         "SELECT X.SEQUENCIAL_ROMANEIO, X.NOTAS FROM (SELECT R.SEQUENCIAL_ROMANEIO, (SELECT COUNT(*) FROM KADRO_MAT.NOTA_SAIDA N"
         " WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) NOTAS FROM KADRO_VEN.ROMANEIO R WHERE EXISTS (SELECT 1 FROM"
         " KADRO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AND R.CODIGO_EMPRESA IN (SELECT 1 FROM DUAL)) X"
         " ORDER BY X.NOTAS DESC",
         {{N(1), N(2)}}},
        {"a bare table name without alias, CASE and DISTINCT",
         "SELECT DISTINCT CASE WHEN KADRO_VEN.ROMANEIO.CODIGO_EMPRESA = 1 THEN 'um' ELSE 'outro' END FROM KADRO_VEN.ROMANEIO ORDER BY 1",
         {{S("outro")}, {S("um")}}},
        {"an untaken branch raises nothing; NVL2",
         "SELECT CASE WHEN SEQUENCIAL_ROMANEIO = 0 THEN TO_NUMBER('abc') ELSE 1 END, NVL2(OBSERVACOES, 'tem', 'nao') FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 2",
         {{N(1), S("nao")}}},
        {"ROWID is stable text that finds its row, also through a derived table",
         "SELECT R.SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO R, (SELECT ROWID RID, SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO) X,"
         " (SELECT * FROM KADRO_VEN.ROMANEIO) Y WHERE R.ROWID = X.RID AND Y.ROWID = R.ROWID AND LENGTH(R.ROWID) = 18 ORDER BY 1",
         {{N(1)}, {N(2)}, {N(3)}, {N(4)}}},
        {"comments anywhere and the lookup markers",
         "SELECT * FROM ( -- inner\nSELECT /*+ hint */ SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO\n)\n/* Clausula WHERE */\n"
         "WHERE SEQUENCIAL_ROMANEIO > 3 \n/* Clausula ORDER BY */\n",
         {{N(4)}}},
    };
    // Each case runs under its label, and an OracleError becomes a failure instead of ending the
    // loop, so later cases still run. Ordering by DATA_FINANCEIRO, only row 1 has a value and
    // leads; the three NULL rows follow by key descending, 4, 3, 2. In the grouping case 150.5 +
    // 49.5 sums to 200, which comes back as the integer N(200).
    for (const QueryCase &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            EXPECT_TRUE(sameRows(rows(QString::fromUtf8(c.sql)), c.expected));
        } catch (const oracle::OracleError &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(Dialect, ColumnsAreNamedAsOracleNamesThem)
{
    // A quoted alias keeps its case, bare names and unquoted aliases come upper-cased, and an
    // expression without alias is named by its text upper-cased with spaces dropped, the literal
    // 'x' keeping its case.
    auto st = session->prepare(QStringLiteral("SELECT SYSDATE \"Data\", sysdate, r.data, nvl(r.observacoes, 'x'), 1 + 2 soma FROM kadro_ven.romaneio r"));
    EXPECT_EQ(st->columnNames(), QStringList({"Data", "SYSDATE", "DATA", "NVL(R.OBSERVACOES,'x')", "SOMA"}));
    // Types are known from prepare alone, before execute: NVL over a text column is Text and 1 + 2
    // is Number.
    EXPECT_EQ(st->columnTypes(), QVector<Type>({Type::Date, Type::Date, Type::Date, Type::Text, Type::Number}));
}

TEST_F(Dialect, SessionStateLivesInTheConnection)
{
    // The session's settings are rows of the temporary table ORA$SESSION, changed here by plain
    // SQL: a clock offset of one day, the user name and the date format.
    raw("UPDATE temp.\"ORA$SESSION\" SET VALUE = 86400 WHERE NAME = 'CLOCK_OFFSET_SECONDS';"
        "UPDATE temp.\"ORA$SESSION\" SET VALUE = 'FULANO' WHERE NAME = 'USER';"
        "UPDATE temp.\"ORA$SESSION\" SET VALUE = 'YYYY-MM-DD' WHERE NAME = 'NLS_DATE_FORMAT'");
    // a second session over the same connection sees the same state
    QSqlDatabase same = QSqlDatabase::database(QSqlDatabase::connectionNames().last());
    // Today's date goes in as text, so TRUNC(SYSDATE) less it is 1 only if the offset moved
    // SYSDATE a day ahead; TO_CHAR of the date literal follows the new YYYY-MM-DD format.
    const Rows r = rows(QStringLiteral("SELECT TRUNC(SYSDATE) - TRUNC(TO_DATE('%1', 'DD/MM/YYYY')), TRIM(USER), TO_CHAR(DATE '2024-02-01') FROM DUAL")
                            .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_TRUE(sameRows(r, {{N(1), S("FULANO"), S("2024-02-01")}}));
}

TEST_F(Dialect, BindsTakeOneValuePerNameAndMustAllBeSet)
{
    // :EMP and :emp are one bind; DECODE(NVL(:EMP, 0), 0, CODIGO_EMPRESA, :emp) lets an EMP of 0
    // or NULL match every company.
    const QString sql = QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO WHERE CODIGO_EMPRESA = DECODE(NVL(:EMP, 0), 0, CODIGO_EMPRESA, :emp)"
                                       " AND TRUNC(DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL ORDER BY 1");
    // Types are declared per name, so the date bounds compare as dates.
    const QHash<QString, Type> types{{"EMP", Type::Number}, {"DATA_INICIAL", Type::Date}, {"DATA_FINAL", Type::Date}};
    auto st = session->prepare(sql, types);
    // Each name is listed once, in order of first appearance, as EMP.
    EXPECT_EQ(st->parameterNames(), QStringList({"EMP", "DATA_INICIAL", "DATA_FINAL"}));
    // Company 1 between 01/03 and 01/04 gives rows 1 and 3, row 4 falling on 02/04; the key emp
    // binds EMP, and both QDateTime and QDate serve as dates.
    EXPECT_TRUE(sameRows(rows(sql, {{"emp", 1}, {"DATA_INICIAL", QDateTime(QDate(2024, 3, 1), QTime())}, {"DATA_FINAL", QDate(2024, 4, 1)}}, types),
                         {{N(1)}, {N(3)}}));
    // EMP 0 drops the company filter, and only row 2 falls on 11/03.
    EXPECT_TRUE(sameRows(rows(sql, {{"EMP", 0}, {"DATA_INICIAL", QDate(2024, 3, 11)}, {"DATA_FINAL", QDate(2024, 3, 11)}}, types), {{N(2)}}));
    // ":1" is a name; a text bound to a number compares as a number
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT :1 || '!' FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :1"), {{"1", QStringLiteral("4")}}),
                         {{S("4!")}}));
    // Two of the three names are bound, so execute raises ORA-01008.
    st->bind(QStringLiteral("EMP"), 1);
    st->bind(QStringLiteral("DATA_INICIAL"), QDate(2024, 3, 1));
    try {
        st->execute();
        ADD_FAILURE() << "an unset bind was accepted";
    } catch (const oracle::OracleError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("ORA-01008: not all variables bound"));
    }
}

TEST_F(Dialect, DmlConvertsTextsToTheColumnsTypes)
{
    // The text 42,5 bound for the NUMBER column NUMERO is read with a comma decimal as 42.5, and
    // execute returns the rows affected.
    EXPECT_EQ(session->execute(QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"),
                               {{"CHAVE", 1}, {"DADOS", QStringLiteral("42,5")}}), 1);
    // The same bind name aimed at DATA is read as a DD/MM/YYYY date; the missing space before
    // VALUES is accepted.
    session->execute(QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , DATA )VALUES ( :CHAVE , :DADOS )"),
                     {{"CHAVE", 1}, {"DADOS", QStringLiteral("01/02/2024")}});
    session->execute(QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 2 , 'x' )"));
    // Ascending order puts the date row's NULL NUMERO last.
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT NUMERO, DATA FROM KADRO.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO")),
                         {{D(42.5), Null}, {Null, T(2024, 2, 1)}}));
    // An alias on the UPDATE target and its columns is accepted.
    EXPECT_EQ(session->execute(QStringLiteral("UPDATE KADRO.CLAUSULA_IN c SET c.CARACTER = 'y' WHERE c.CHAVE = 2")), 1);
    // DELETE without FROM removes both CHAVE 1 rows.
    EXPECT_EQ(session->execute(QStringLiteral("DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 1}}), 2);
    // a row found again by its ROWID
    const QVariant rid = rows(QStringLiteral("SELECT ROWID FROM KADRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 2")).at(0).at(0);
    // The ROWID read by a query is bound back as a value and finds the same row.
    EXPECT_EQ(session->execute(QStringLiteral("UPDATE KADRO_VEN.ROMANEIO SET OBSERVACOES = 'via rowid' WHERE ROWID = :rid"), {{"rid", rid}}), 1);
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO WHERE OBSERVACOES = 'via rowid'")), {{N(2)}}));
    // numbers are rounded to the column's scale
    session->execute(QStringLiteral("UPDATE KADRO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 10.005 WHERE SEQUENCIAL_NOTA_SAIDA = 10"));
    // VALOR_TOTAL is NUMBER(15,2), so 10.005 is stored as 10.01.
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT VALOR_TOTAL FROM KADRO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 10")), {{D(10.01)}}));
    // Only the CHAVE 2 row remains after the DELETE.
    EXPECT_EQ(count("KADRO.CLAUSULA_IN"), 1);
}

TEST_F(Dialect, BlocksCallProceduresAndRunAsAWholeOrNotAtAll)
{
    // A block calls the package procedure with a bound double, and setEmpresa stores 3.
    session->execute(QStringLiteral("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;"), {{"empresa", 3.0}});
    EXPECT_EQ(empresa, 3);
    // The INSERT runs first, then set_empresa(-1) fails.
    const QString block = QStringLiteral("BEGIN\n  INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1);\n"
                                         "  kadro.pkg_kadro.set_empresa(-1);\nEND;");
    try {
        session->execute(block);
        ADD_FAILURE() << "the failing block succeeded";
    } catch (const oracle::OracleError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("ORA-20001: empresa invalida"));
    }
    // The failure undoes the insert made earlier in the same block, and empresa keeps 3 because
    // setEmpresa returned before storing.
    EXPECT_EQ(count("KADRO.CLAUSULA_IN"), 0);
    EXPECT_EQ(empresa, 3);
}

TEST_F(Dialect, CommitAndRollbackActOnlyInsideAnExplicitTransaction)
{
    // Outside a transaction COMMIT has nothing to do and reports 0 rows; the next insert is kept
    // at once.
    EXPECT_EQ(session->execute(QStringLiteral("COMMIT")), 0);   // autocommit: nothing to do
    session->execute(QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
    // raw opens a SQLite transaction on the session's handle, which the session's ROLLBACK ends,
    // discarding the second insert.
    raw("BEGIN");
    session->execute(QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    session->execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(count("KADRO.CLAUSULA_IN"), 1);
    raw("BEGIN");
    session->execute(QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 3)"));
    // COMMIT WORK ends the transaction and leaves the handle in autocommit.
    session->execute(QStringLiteral("COMMIT WORK"));
    EXPECT_TRUE(sqlite3_get_autocommit(session->handle()));
    // The first and third inserts remain.
    EXPECT_EQ(count("KADRO.CLAUSULA_IN"), 2);
}

TEST_F(Dialect, SetRoleChecksThePasswordHash)
{
    // The role row is created here; the wrong password is refused with ORA-01979 and the right one
    // enables the role.
    raw("CREATE TABLE \"ORA$ROLES\"(NAME TEXT PRIMARY KEY, PASSWORD_SHA256 TEXT);"
        "INSERT INTO \"ORA$ROLES\" VALUES ('KADRO_USER', '2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b')");   // 'secret'
    EXPECT_EQ(error(QStringLiteral("SET ROLE KADRO_USER IDENTIFIED BY wrong")),
              QStringLiteral("ORA-01979: missing or invalid password for role 'KADRO_USER'"));
    session->execute(QStringLiteral("SET ROLE KADRO_USER IDENTIFIED BY secret"));
    // An enabled role is recorded in ORA$SESSION under ENABLED_ROLES.
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT VALUE FROM \"ORA$SESSION\" WHERE NAME = 'ENABLED_ROLES'")), {{S("KADRO_USER")}}));
}

TEST_F(Dialect, TranslationsAreCachedUntilTheSchemaChanges)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM KADRO_VEN.ROMANEIO");
    // The count may already include translations made by the fixture, hence the baseline.
    const int before = session->translationCount();
    rows(sql);
    // The second run of the same text uses the cached translation.
    rows(sql);
    EXPECT_EQ(session->translationCount(), before + 1);
    // The cache key includes the declared types, so an extra type, even for a name the text lacks,
    // costs a new translation.
    rows(sql, {}, {{"X", Type::Date}});   // other declared types: another translation
    EXPECT_EQ(session->translationCount(), before + 2);
    // A schema change made through raw drops the cache, so the same text translates again and the
    // new table is found at once.
    raw("CREATE TABLE \"KADRO.NOVA\"(ID NUMBER)");
    rows(sql);
    EXPECT_EQ(session->translationCount(), before + 3);
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT COUNT(*) FROM KADRO.NOVA")), {{N(0)}}));
}

TEST_F(Dialect, LookupSearchTextWithAQuoteIsData)
{
    // The inner query is wrapped by a lookup with marker comments, quoted aliases with accents,
    // and a LIKE literal holding a doubled quote.
    const QString wrapped = QStringLiteral(
        "SELECT * FROM (\nSELECT /*PRG # 8658*/ V.SEQUENCIAL_ROMANEIO \"Código\", SUBSTR(V.OBSERVACOES,1,30) \"Observação\", "
        "V.CODIGO_EMPRESA \"Empresa\"  FROM KADRO_VEN.ROMANEIO V WHERE V.CODIGO_EMPRESA = DECODE(NVL(1,0),0,V.CODIGO_EMPRESA,1)"
        "   AND TRUNC(V.DATA) BETWEEN '01/04/2024' AND '30/04/2024'\n)\n/* Clausula WHERE */\n"
        "WHERE Upper(\"Observação\") LIKE '%D''AGUA%' \n/* Clausula ORDER BY */\nORDER BY \"Código\"");
    // Column names come from the quoted aliases, accents kept.
    auto st = session->prepare(wrapped);
    EXPECT_EQ(st->columnNames(), QStringList({"Código", "Observação", "Empresa"}));
    // The doubled quote is one apostrophe, so Upper of row 4's Rua d'agua matches D'AGUA.
    EXPECT_TRUE(sameRows(rows(wrapped), {{N(4), S("Rua d'agua"), N(1)}}));
    // an injection attempt stays inside the literal
    EXPECT_TRUE(sameRows(rows(QStringLiteral("SELECT * FROM (SELECT OBSERVACOES FROM KADRO_VEN.ROMANEIO) WHERE \"OBSERVACOES\" = 'x'' OR ''1''=''1'")), {}));
}

} // namespace
