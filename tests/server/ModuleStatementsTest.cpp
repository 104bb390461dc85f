// The module's session, helper, error and accounting statements on the embedded server.
#include "EngineTestSupport.h"

#include "server/SessionSetup.h"

#include <QSettings>

using namespace kadro::server;
using namespace kadro::server::test;

namespace {

class ModuleStatementsTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        loadFixture("settlement.sql");
    }
    // Returns the server error code, or 0 when the statement succeeds; other exception types pass
    // through to the test.
    int oracleCodeOf(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        try {
            execute(sql, params);
        } catch (const oracle::OracleError &e) {
            return e.code();
        }
        return 0;
    }
    // Starts the host session for company 2, which the test then reads back through Get_Empresa.
    void startHostSessionFor(const ServerSettings &settings) { startHostSession(*session, settings, 2); }
};

TEST_F(ModuleStatementsTest, sessionSetUpEnablesTheRoleOnlyWithItsPassword)
{
    // A wrong password must fail with code 1979 while the right one succeeds and leaves the role
    // among the enabled roles.
    EXPECT_EQ(oracleCodeOf("SET ROLE KADRO_USER IDENTIFIED BY \"outra-senha\""), 1979);
    EXPECT_EQ(oracleCodeOf(QStringLiteral("SET ROLE KADRO_USER IDENTIFIED BY \"%1\"").arg(rolePassword)), 0);
    EXPECT_TRUE(scalar(db, "SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = 'ENABLED_ROLES'").toString()
                    .contains("KADRO_USER"));

    // The host's own start-up, from the settings file.
    ServerSettings settings(dir.filePath("kadro.ini"));
    // Any std::exception counts, whatever start-up throws.
    EXPECT_THROW(startHostSessionFor(settings), std::exception);   // no password there yet
    {
        // The inner scope destroys QSettings, which writes the value to the file before start-up
        // reads it.
        QSettings ini(settings.filePath(), QSettings::IniFormat);
        ini.setValue("database/rolePassword", QString::fromLatin1(rolePassword));
    }
    startHostSessionFor(settings);
    EXPECT_EQ(query("select KADRO.PKG_KADRO.Get_Empresa EMPRESA from dual").at(0, "EMPRESA").toInt(), 2);
    EXPECT_EQ(scalar(db, "SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = 'NLS_DATE_FORMAT'").toString(),
              "DD/MM/YYYY");
}

TEST_F(ModuleStatementsTest, helperRoutineStatements)
{
    // Put first, so SYSDATE below reads about 10:00 on 20 March 2024.
    setServerClock(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    execute("BEGIN KADRO.SET_NLS_PARAMETERS; END;");
    execute("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;", {{"empresa", 1.0}});

    // Company 1 was set just before, bound as a double.
    EXPECT_EQ(query("select KADRO.PKG_KADRO.Get_Empresa EMPRESA from dual").at(0, "EMPRESA").toInt(), 1);
    const Result name = query("select RAZAO_SOCIAL NOME from KADRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
                              {{"empresa", 2.0}}, {{"EMPRESA", oracle::Type::Number}});
    EXPECT_EQ(name.at(0, "NOME").toString(), "Beta Distribuidora S.A.");

    // The query reads the current company, so the same text gives company 1's bitmap and then,
    // after switching to company 2, a null.
    const QString logo = "SELECT LOGOTIPO FROM KADRO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KADRO.PKG_KADRO.GET_EMPRESA";
    EXPECT_EQ(query(logo).at(0, "LOGOTIPO").toByteArray().left(2), QByteArray("BM"));
    execute("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;", {{"empresa", 2.0}});
    EXPECT_TRUE(query(logo).at(0, "LOGOTIPO").isNull());

    const Result clock = query("SELECT SYSDATE \"Data\" FROM DUAL");
    EXPECT_EQ(clock.columns, QStringList({"Data"}));
    // A minute's slack covers the time between setting the clock and reading SYSDATE.
    EXPECT_LE(std::abs(clock.rows[0][0].toDateTime().secsTo(QDateTime(QDate(2024, 3, 20), QTime(10, 0)))), 60);

    // The key table takes every value as text and converts it with the session's settings.
    execute("DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 5}});
    // The column list closes inside the %1 argument, so each insert fills one typed column from
    // text: with the session's settings '42,5' becomes 42.5 and '14/03/2024' a date by DD/MM/YYYY.
    const QString insert = "INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , \n%1\nVALUES ( :CHAVE , :DADOS )";
    execute(insert.arg("NUMERO ) "), {{"CHAVE", 5}, {"DADOS", QStringLiteral("42,5")}});
    execute(insert.arg("DATA )"), {{"CHAVE", 5}, {"DADOS", QStringLiteral("14/03/2024")}});
    execute(insert.arg("CARACTER ) "), {{"CHAVE", 5}, {"DADOS", QString::fromUtf8("Açougue")}});
    // Nulls sort last in ascending order here: the text row comes first, then the number row, then
    // the date row, whose NUMERO and CARACTER are both null.
    const Result kept = query("SELECT NUMERO, DATA, CARACTER FROM KADRO.CLAUSULA_IN WHERE CHAVE = 5 ORDER BY CARACTER, NUMERO");
    ASSERT_EQ(kept.rows.size(), 3);
    EXPECT_EQ(kept.rows[0][2].toString(), QString::fromUtf8("Açougue"));
    EXPECT_EQ(kept.rows[1][0].toDouble(), 42.5);
    EXPECT_EQ(kept.rows[2][1].toDateTime(), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    // Text that is no number fails with code 1722.
    EXPECT_EQ(oracleCodeOf(insert.arg("NUMERO ) "), {{"CHAVE", 5}, {"DADOS", QStringLiteral("quarenta")}}), 1722);
    execute("DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 5}});
    // Nothing else is left in the key table after key 5 is cleared.
    EXPECT_TRUE(query("SELECT * FROM KADRO.CLAUSULA_IN").rows.isEmpty());

    // The host's hand-over rows: read in order, then all deleted.
    execute("INSERT INTO KADRO.KADRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 2)");
    execute("INSERT INTO KADRO.KADRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*USER NAME', 'x', 1)");
    execute("INSERT INTO KADRO.KADRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*OTHER', 'y', 0)");
    const Result handOver = query("select * from kadro.kadro_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(handOver.rows.size(), 2);   // LIKE minds the case
    // N_VALUE 1 sorts first, so the user-name row leads.
    EXPECT_EQ(handOver.at(0, "NAME").toString(), "*BDE*USER NAME");
    EXPECT_EQ(handOver.at(1, "C_VALUE").toString(), "2");
    // The lowercase '*bde*OTHER' row stays, so the delete reports 2 rows.
    EXPECT_EQ(execute("delete kadro.kadro_session where name like '*BDE*%'"), 2);
}

TEST_F(ModuleStatementsTest, errorTextAndAccountingInconsistencies)
{
    // The bind is named 1 and typed as text in the call below.
    const QString lookup = "select kadro.pkg_erro.mensagem_erro(:1) mensagem from dual";
    EXPECT_EQ(query(lookup, {{"1", QStringLiteral("ORA-00001: unique constraint (KADRO.PK_X) violated")}},
                    {{"1", oracle::Type::Text}}).at(0, "MENSAGEM").toString(),
              QString::fromUtf8("Registro já cadastrado. Verifique os dados informados."));

    // The posting must fail with CTB_ONLINE in its message; should it succeed, posting stays empty
    // and the check fails.
    std::string posting;
    try {
        execute("BEGIN KADRO_FIS.PKG_CONTABILIZACAO.CONTABILIZA(:empresa); END;", {{"empresa", 1.0}});
    } catch (const oracle::OracleError &e) {
        posting = e.what();
    }
    EXPECT_NE(posting.find("CTB_ONLINE"), std::string::npos) << posting;

    execute("BEGIN  KADRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    // The report's own query, read from the source tree, so the test follows changes to it.
    const Result listed = query(sourceFile("src/reports/sql/Q_Inconsistencia.sql"));
    // By date, then kind: 01/03 BAIXA, 01/03 TITULO, 02/03 NOTA SAIDA.
    ASSERT_EQ(listed.rows.size(), 3);
    EXPECT_EQ(listed.at(0, "ESPECIE").toString(), "BAIXA");
    EXPECT_EQ(listed.at(1, "ESPECIE").toString(), "TITULO");
    EXPECT_EQ(listed.at(2, "ESPECIE").toString(), "NOTA SAIDA");
    EXPECT_EQ(listed.at(2, "CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(listed.at(2, "DOCUMENTO").toString(), "1002");
    // Together these show DESCRICAO as the first 250 characters of the 305-character
    // DESCRICAO_ERRO.
    EXPECT_EQ(listed.at(0, "DESCRICAO_ERRO").toString().size(), 305);
    EXPECT_EQ(listed.at(0, "DESCRICAO").toString().size(), 250);
    EXPECT_TRUE(listed.at(0, "DESCRICAO_ERRO").toString().startsWith(listed.at(0, "DESCRICAO").toString()));

    // Clearing and deleting leaves nothing; the following grava_inconsistencia must not write the
    // same rows back.
    execute("BEGIN  KADRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
            "DELETE KADRO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_TRUE(query(sourceFile("src/reports/sql/Q_Inconsistencia.sql")).rows.isEmpty());
    execute("BEGIN  KADRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_TRUE(query(sourceFile("src/reports/sql/Q_Inconsistencia.sql")).rows.isEmpty());
}

} // namespace

TEST_F(ModuleStatementsTest, openBalanceCountsPaymentsUpToTheDay)
{
    // Title 9001 is 1000.10 with payments on the 9th, the 10th at 23:59:59 and the 11th; title
    // 9002 is 0.30 with two payments on the 2nd.
    execScript(sqliteHandle(db),
               "INSERT INTO \"KADRO_FIN.TITULO_RECEBER\" (SEQUENCIAL_TITULO_RECEBER, DATA_EMISSAO, VALOR) VALUES "
               "(9001, '2024-03-01 00:00:00', 1000.10), (9002, '2024-03-01 00:00:00', 0.30);"
               "INSERT INTO \"KADRO_FIN.BAIXA_TITULO_RECEBER\" (ID_BAIXA_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
               "DATA_BAIXA, VALOR_BAIXA) VALUES "
               "(9001, 9001, '2024-03-09 10:00:00', 300.05), (9002, 9001, '2024-03-10 23:59:59', 200.02), "
               "(9003, 9001, '2024-03-11 00:00:00', 100.01), (9004, 9002, '2024-03-02 00:00:00', 0.10), "
               "(9005, 9002, '2024-03-02 00:00:00', 0.20)");
    // By hand: 1000.10 less the payments whose day is on or before the asked day.
    const struct { QVariant title; QDateTime date; QVariant expected; } cases[] = {
        {9001, QDateTime(QDate(2024, 3, 8), QTime(23, 59, 59)), 1000.10},
        {9001, QDateTime(QDate(2024, 3, 9), QTime(8, 0)), 700.05},     // the morning payment of the 9th counts
        {9001, QDateTime(QDate(2024, 3, 10), QTime(0, 0)), 500.03},    // the late payment of the 10th counts
        {9001, QDateTime(QDate(2024, 3, 11), QTime(12, 0)), 400.02},
        {9002, QDateTime(QDate(2024, 3, 2), QTime(0, 0)), 0.0},        // 0.30 - 0.10 - 0.20, exactly zero
        {99, QDateTime(QDate(2024, 3, 10), QTime(0, 0)), QVariant()},  // unknown title
        {QVariant(), QDateTime(QDate(2024, 3, 10), QTime(0, 0)), QVariant()},
        {9001, QDateTime(), QVariant()},                                 // no date
    };
    // Worked for 9001: 1000.10 - 300.05 = 700.05 from the 9th, -200.02 = 500.03 from the 10th,
    // -100.01 = 400.02 from the 11th, comparing days and not times.
    const QString sql = "SELECT KADRO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:titulo, :data) SALDO FROM DUAL";
    // Types are given for both binds since a null title or date carries no type of its own.
    const QHash<QString, oracle::Type> types{{"TITULO", oracle::Type::Number}, {"DATA", oracle::Type::Date}};
    for (const auto &c : cases) {
        // An invalid date is bound as a null.
        const QVariant v = query(sql, {{"titulo", c.title}, {"data", c.date.isValid() ? QVariant(c.date) : QVariant()}}, types)
                               .at(0, "SALDO");
        // Null-ness is compared first and the value only when a number is expected, with exact
        // equality on doubles.
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.title.toString().toStdString() << " " << c.date.toString().toStdString();
        if (!c.expected.isNull()) {
            EXPECT_EQ(v.toDouble(), c.expected.toDouble()) << c.title.toString().toStdString() << " " << c.date.toString().toStdString();
        }
    }
    // Summed per invoice inside a statement, as the settlement statement does.
    EXPECT_EQ(query("SELECT SUM(KADRO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, "
                    "TO_DATE('09/03/2024', 'DD/MM/YYYY'))) S FROM KADRO_FIN.TITULO_RECEBER T "
                    "WHERE T.SEQUENCIAL_TITULO_RECEBER IN (9001, 9002)").at(0, "S").toDouble(), 700.05);
    // A call with one argument instead of two fails with code 6553.
    EXPECT_EQ(oracleCodeOf("SELECT KADRO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(9001) FROM DUAL"), 6553);
}

// The day indexes are written in the form the engine gives TRUNC of a date; a change there
// would quietly send every day's statement back to reading all invoices.
TEST_F(ModuleStatementsTest, manifestDayConditionsUseTheDayIndexes)
{
    // Both bounds are typed as dates so the translation sees them as such.
    const QHash<QString, oracle::Type> types{{"DATA_INICIAL", oracle::Type::Date}, {"DATA_FINAL", oracle::Type::Date}};
    for (const char *column : {"DATA", "DATA_FINANCEIRO"}) {
        // translate returns the SQLite text; one statement must become exactly one.
        const QStringList translated = session->translate(
            QStringLiteral("SELECT RO.SEQUENCIAL_ROMANEIO FROM KADRO_VEN.ROMANEIO RO "
                           "WHERE TRUNC(RO.%1) BETWEEN :DATA_INICIAL AND :DATA_FINAL").arg(column), types);
        ASSERT_EQ(translated.size(), 1);
        // Each row of EXPLAIN QUERY PLAN carries its readable step in column 3.
        SqliteStatement plan(sqliteHandle(db), ("EXPLAIN QUERY PLAN " + translated[0]).toUtf8().constData());
        QString details;
        while (plan.step())
            details += plan.textValue(3) + u'\n';
        // The plan must use an index whose name contains ROMANEIO_DIA_, for both DATA and
        // DATA_FINANCEIRO.
        EXPECT_TRUE(details.contains(QStringLiteral("ROMANEIO_DIA_")) && details.contains(QLatin1String("INDEX")))
            << column << ": " << details.toStdString();
    }
}
