// The module's statement texts on the embedded server, against a small fixture whose every
// invoice hits one rule (tests/server/fixtures/settlement.sql). Expected figures are worked out
// by hand in the comments.
#include "EngineTestSupport.h"

#include "server/DemoDatabase.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"

#include <QSet>

using namespace kadro::server;
using namespace kadro::server::test;

namespace {

const QHash<QString, oracle::Type> statementTypes = {
    {"DATA_INICIAL", oracle::Type::Date}, {"DATA_FINAL", oracle::Type::Date},
    {"CODIGO_EMPRESA", oracle::Type::Number}, {"IMPRIME_DATA_EMISSAO", oracle::Type::Text},
    {"TODOS_ROMANEIOS", oracle::Type::Number},
};

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

class SettlementStatementTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        loadFixture("settlement.sql");
        setServerClock(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        execute("BEGIN KADRO.SET_NLS_PARAMETERS; END;");
        execute("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END;", {{"empresa", 1.0}});
    }

    // Through the data-access layer's query on this session, as the settlement window runs it.
    Result statement(const char *file, QVariant company, const char *basis, bool allManifests = true,
                     QDate from = QDate(2024, 3, 1), QDate to = QDate(2024, 3, 31))
    {
        db::Database database;
        database.attach(connectionName(1));
        db::Query q(database);
        q.setText(sourceFile(QStringLiteral("src/reports/sql/") + file));
        q.paramByName("DATA_INICIAL").setAsDate(from);
        q.paramByName("DATA_FINAL").setAsDate(to);
        q.paramByName("CODIGO_EMPRESA").setDataType(db::DataType::Float);
        q.paramByName("CODIGO_EMPRESA").setValue(company);
        q.paramByName("IMPRIME_DATA_EMISSAO").setAsString(QString::fromLatin1(basis));
        q.paramByName("TODOS_ROMANEIOS").setDataType(db::DataType::Float);
        q.paramByName("TODOS_ROMANEIOS").setValue(allManifests ? 1 : 0);
        q.open();
        Result r;
        r.columns = q.fieldNames();
        for (q.first(); !q.eof(); q.next()) {
            QVariantList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.field(i).value();
            r.rows << row;
        }
        q.close();
        database.detach();
        return r;
    }
    Result analytical(QVariant company, const char *basis, bool all = true) { return statement("Q_RelatorioAnalitico.sql", company, basis, all); }
    Result synthetic(QVariant company, const char *basis, bool all = true) { return statement("Q_RelatorioSintetico.sql", company, basis, all); }

    // "manifest/kind/invoice" of every row, in the order given; an empty manifest as "-".
    static QStringList invoiceKeys(const Result &r)
    {
        QStringList keys;
        for (int i = 0; i < r.rows.size(); ++i) {
            const QVariant seq = r.at(i, "SEQUENCIAL_ROMANEIO");
            keys << QStringLiteral("%1/%2/%3").arg(seq.isNull() ? QStringLiteral("-") : seq.toString(),
                                                   r.at(i, "TIPO").toString(), r.at(i, "NOTA_SAIDA").toString());
        }
        return keys;
    }
};

void expectMoney(const QVariant &actual, double expected, const std::string &what)
{
    EXPECT_FALSE(actual.isNull()) << what;
    EXPECT_NEAR(actual.toDouble(), expected, 1e-9) << what;
}

// Period March 2024 on issue dates, every company, every manifest.
TEST_F(SettlementStatementTest, analyticalFigures)
{
    const Result r = analytical(0, "E");
    // Left out: 1005 refused before closing, 1006 typed in (origin M), 1007 nothing left to
    // invoice, 1009 settled on another trip, 2002 cancelled on a trip not closed, 4001 issued in
    // February. 1004 appears once although its order has two return bulletins (DISTINCT). The
    // unsettled 1008 has no manifest number and comes last.
    ASSERT_EQ(invoiceKeys(r), QStringList({"100/F/1001", "100/F/1002", "100/F/1003", "100/F/1004", "100/R/1010",
                                           "200/F/2001", "300/F/3001", "300/F/3002", "300/F/3003", "300/R/3010",
                                           "-/F/1008"}));
    struct Expected {
        double valorTotal, devolucao, totalRomaneio, abertoTitulo;
        int possuiTitulo;
        double boleto, carteira, cheque, dinheiro, sobraDinheiro, sobraCheque, fechamento, diferenca;
        const char *imprimeBoleto;   // nullptr: empty
        int canhoto;
    };
    const Expected expected[] = {
        // 1001 cash 100, no title: cash settled = invoice 100 + recorded cash 90 = 190; less surplus 5
        // gives 185; 100 - 185 = -85. Stub registered.
        {100, 0, 100, 100, 0, 0, 0, 0, 190, 5, 0, 185, -85, nullptr, 1},
        // 1002 slip 200 (status G), title 200 paid 50 on 09/03 (the day before closing counts, the
        // 30 of 10/03 not): open 150. Return of 40 entered 08/03, before closing 10/03: net 160.
        // 160 - 150 = 10. Slip made 05/03 before the return of 08/03: print again (S).
        {200, 40, 160, 150, 1, 150, 0, 0, 0, 0, 0, 150, 10, "S", 0},
        // 1003 cheque 300, empty status read as G, no title: 300 + recorded cheque 250 = 550, less
        // surplus 10 = 540; 300 - 540 = -240.
        {300, 0, 300, 300, 0, 0, 0, 550, 0, 0, 10, 540, -240, nullptr, 0},
        // 1004 account 400, cancelled 11/03 after closing 10/03 so still counted; title unpaid.
        {400, 0, 400, 400, 1, 0, 400, 0, 0, 0, 0, 400, 0, nullptr, 0},
        // 1010 re-invoicing of order 2 (species of order 2: slip), 45 paid in full on 09/03: open 0.
        // No return on the re-invoice itself: N.
        {45, 0, 45, 0, 1, 0, 0, 0, 0, 0, 0, 0, 45, "N", 0},
        // 2001 trip open: open balance today (20/03) = 150 - 100 - 20 = 30; return of 30 entered
        // today counts: net 120; 120 - 30 = 90. Slip of 06/03 before the return: S.
        {150, 30, 120, 30, 1, 30, 0, 0, 0, 0, 0, 30, 90, "S", 0},
        // 3001 cheque 500 with a title: open at 11/03 = 500 - 200 = 300, cheque part of the
        // invoice 0 (it has a title) + recorded 480; 500 - 480 = 20.
        {500, 0, 500, 300, 1, 0, 0, 480, 0, 0, 0, 480, 20, nullptr, 0},
        // 3002 account 250, paid 100 on 11/03 (counts), 50 on 12/03 (closing day: not yet): open 150.
        {250, 0, 250, 150, 1, 0, 150, 0, 0, 0, 0, 150, 100, nullptr, 0},
        // 3003 slip 90 returned whole on 10/03: net 0; settled 90; 0 - 90 = -90. The slip was made on
        // the return's day, not before: N.
        {90, 90, 0, 90, 1, 90, 0, 0, 0, 0, 0, 90, -90, "N", 0},
        // 3010 re-invoice of a cheque order, no title: cheque 70 (invoice) + cash 70 (recorded) = 140.
        {70, 0, 70, 70, 0, 0, 0, 70, 70, 0, 0, 140, -70, nullptr, 0},
        // 1008 slip 80 without settlement row: its titles are not looked at, settled = invoice.
        // Return entered 12/03, after closing: not deducted, and no new slip (N).
        {80, 0, 80, 80, 0, 80, 0, 0, 0, 0, 0, 80, 0, "N", 0},
    };
    for (int i = 0; i < r.rows.size(); ++i) {
        const Expected &e = expected[i];
        const std::string row = invoiceKeys(r)[i].toStdString();
        expectMoney(r.at(i, "VALOR_TOTAL"), e.valorTotal, row + " VALOR_TOTAL");
        expectMoney(r.at(i, "VALOR_NF_DEVOLUCAO"), e.devolucao, row + " VALOR_NF_DEVOLUCAO");
        expectMoney(r.at(i, "TOTAL_ROMANEIO"), e.totalRomaneio, row + " TOTAL_ROMANEIO");
        expectMoney(r.at(i, "VALOR_ABERTO_TITULO"), e.abertoTitulo, row + " VALOR_ABERTO_TITULO");
        EXPECT_EQ(r.at(i, "POSSUI_TITULO").toInt(), e.possuiTitulo) << row;
        expectMoney(r.at(i, "VALOR_ACERTO_BOLETO"), e.boleto, row + " BOLETO");
        expectMoney(r.at(i, "VALOR_ACERTO_CARTEIRA"), e.carteira, row + " CARTEIRA");
        expectMoney(r.at(i, "VALOR_ACERTO_CHEQUE"), e.cheque, row + " CHEQUE");
        expectMoney(r.at(i, "VALOR_ACERTO_DINHEIRO"), e.dinheiro, row + " DINHEIRO");
        expectMoney(r.at(i, "SOBRA_DINHEIRO"), e.sobraDinheiro, row + " SOBRA_DINHEIRO");
        expectMoney(r.at(i, "SOBRA_CHEQUE"), e.sobraCheque, row + " SOBRA_CHEQUE");
        expectMoney(r.at(i, "VALOR_FECHAMENTO"), e.fechamento, row + " VALOR_FECHAMENTO");
        expectMoney(r.at(i, "DIFERENCA"), e.diferenca, row + " DIFERENCA");
        const QVariant imprime = r.at(i, "IMPRIME_BOLETO");
        if (e.imprimeBoleto) {
            EXPECT_EQ(imprime.toString(), QString::fromLatin1(e.imprimeBoleto)) << row;
        } else {
            EXPECT_TRUE(imprime.isNull()) << row << " IMPRIME_BOLETO " << imprime.toString().toStdString();
        }
        EXPECT_EQ(r.at(i, "POSSUI_CANHOTO").toInt(), e.canhoto) << row;
    }

    // The species amounts of the invoice: one column holds the total, the others 0.
    EXPECT_EQ(r.at(0, "VALOR_NOTA_DINHEIRO").toDouble(), 100);
    EXPECT_EQ(r.at(0, "VALOR_NOTA_BOLETO").toDouble(), 0);
    EXPECT_EQ(r.at(1, "VALOR_NOTA_BOLETO").toDouble(), 200);
    EXPECT_EQ(r.at(1, "DATA_DEVOLUCAO").toDateTime(), day(2024, 3, 8));
    EXPECT_EQ(r.at(4, "TIPO_ESPECE").toString(), "CO");
    EXPECT_EQ(r.at(4, "CODIGO_CLIENTE").toInt(), 2);          // the customer of the re-invoicing order
    EXPECT_TRUE(r.at(4, "DATA_DEVOLUCAO").isNull());

    // Outer joins keep the open trip without carrier or driver; NULL joins as an empty text.
    EXPECT_EQ(r.at(0, "TRANSPORTADORA").toString(), "1 - Transportes Cerrado Ltda");
    EXPECT_EQ(r.at(0, "MOTORISTA").toString(), "1001 - JOSE DA SILVA");
    EXPECT_EQ(r.at(5, "TRANSPORTADORA").toString(), " - ");
    EXPECT_EQ(r.at(5, "MOTORISTA").toString(), " - ");
    EXPECT_TRUE(r.at(10, "ID_ROMANEIO_ACERTO_PASTA").isNull());
    EXPECT_EQ(r.at(10, "DATA").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 30)));

    // Header texts.
    EXPECT_EQ(r.at(0, "P_EMPRESA").toString(), "<Todas>");
    EXPECT_EQ(r.at(0, "P_PERIODO").toString(), QString::fromUtf8("01/03/2024 à 31/03/2024"));
    EXPECT_EQ(r.at(0, "P_ROMANEIO").toString(), "<Todos>");
    EXPECT_EQ(r.at(0, "USUARIO").toString(), "KADRO");
}

TEST_F(SettlementStatementTest, syntheticFigures)
{
    const Result r = synthetic(0, "E");
    // Only printed (I) and late-cancelled (C, R) invoices: 1002 (G) and 1003 (empty) are left out.
    // 100: 1001 + 1004 twice (two bulletins, no DISTINCT here) + 1010: 4 invoices,
    //      100 + 400 + 400 + 45 = 945. Differences: 1001 cash invoice without title settles its
    //      total 100 less surplus 5 -> 5; 1004 -> 0 twice; 1010 open 0 at closing -> 45. Sum 50.
    // 200: 2001 as in the analytical form (trip open: today's balance 30, return 30) -> 90.
    // 300: 3001 open at 12/03 = 200, cheque with title -> recorded 480 -> 20; 3002 open at the
    //      closing day 12/03 = 100 -> 150; 3003 -> -90; 3010 cheque species without title: total
    //      70, cash not counted -> 0. 4 invoices, 910, sum 80.
    // Empty manifest (1008 of trip 100): 1 invoice, 80, difference 0.
    // The freight is the trip's, once per group.
    const struct { QVariant seq; int notas; double total, diferenca, frete; } expected[] = {
        {100, 4, 945, 50, 500}, {200, 1, 150, 90, 300}, {300, 4, 910, 80, 200}, {QVariant(), 1, 80, 0, 500},
    };
    ASSERT_EQ(r.rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const std::string row = "group " + std::to_string(i);
        EXPECT_EQ(r.at(i, "SEQUENCIAL_ROMANEIO").isNull(), expected[i].seq.isNull()) << row;
        EXPECT_EQ(r.at(i, "SEQUENCIAL_ROMANEIO").toInt(), expected[i].seq.toInt()) << row;
        EXPECT_EQ(r.at(i, "QTDE_NOTAS").toInt(), expected[i].notas) << row;
        expectMoney(r.at(i, "VALOR_TOTAL"), expected[i].total, row + " VALOR_TOTAL");
        expectMoney(r.at(i, "DIFERENCA"), expected[i].diferenca, row + " DIFERENCA");
        expectMoney(r.at(i, "VALOR_FRETE"), expected[i].frete, row + " VALOR_FRETE");
    }
    EXPECT_EQ(r.columns, QStringList({"SEQUENCIAL_ROMANEIO", "DATA", "DATA_SAIDA", "SEQUENCIAL_TRANSPORTADORA",
                                      "TRANSPORTADORA", "MOTORISTA", "PLACA_VEICULO", "QTDE_NOTAS", "VALOR_TOTAL",
                                      "DATA_RETORNO", "USUARIO_BAIXA", "USUARIO_VISTO", "DIFERENCA", "VALOR_FRETE",
                                      "USUARIO", "P_PERIODO", "P_EMPRESA", "P_ROMANEIO"}));
    // The carrier's name alone here, its code in a column of its own.
    EXPECT_EQ(r.at(0, "TRANSPORTADORA").toString(), "Transportes Cerrado Ltda");
    EXPECT_EQ(r.at(0, "SEQUENCIAL_TRANSPORTADORA").toInt(), 1);
    EXPECT_EQ(r.at(0, "USUARIO_BAIXA").toString(), "MARIA");
    EXPECT_EQ(r.at(0, "USUARIO_VISTO").toString(), "JOAO");
    EXPECT_TRUE(r.at(1, "TRANSPORTADORA").isNull());
    EXPECT_EQ(r.at(1, "MOTORISTA").toString(), " - ");
}

// Closing-date basis: the trips closed in March (100, 300 and 400, issued in February); the open
// trip 200 never matches.
TEST_F(SettlementStatementTest, closingDateBasis)
{
    const Result r = analytical(0, "F");
    EXPECT_EQ(invoiceKeys(r), QStringList({"100/F/1001", "100/F/1002", "100/F/1003", "100/F/1004", "100/R/1010",
                                           "300/F/3001", "300/F/3002", "300/F/3003", "300/R/3010", "400/F/4001",
                                           "-/F/1008"}));
    // 4001 cash 30 without title: 30 + recorded 30 = 60; 30 - 60 = -30.
    expectMoney(r.at(9, "DIFERENCA"), -30, "4001");
    const Result s = synthetic(0, "F");
    ASSERT_EQ(s.rows.size(), 4);
    EXPECT_EQ(s.at(2, "SEQUENCIAL_ROMANEIO").toInt(), 400);
    expectMoney(s.at(2, "DIFERENCA"), 0, "synthetic 400");   // cash invoice without title settles its total
}

// Company 1: trip 300 belongs to company 2, so its F rows go; its re-invoice row stays.
TEST_F(SettlementStatementTest, companyFilterSparesReinvoicedRows)
{
    const Result r = analytical(1, "E");
    EXPECT_EQ(invoiceKeys(r), QStringList({"100/F/1001", "100/F/1002", "100/F/1003", "100/F/1004", "100/R/1010",
                                           "200/F/2001", "300/R/3010", "-/F/1008"}));
    EXPECT_EQ(r.at(0, "P_EMPRESA").toString(), QString::fromUtf8("1 - Frigorífico Alfa Ltda"));

    const Result s = synthetic(1, "E");
    ASSERT_EQ(s.rows.size(), 4);
    EXPECT_EQ(s.at(2, "SEQUENCIAL_ROMANEIO").toInt(), 300);
    EXPECT_EQ(s.at(2, "QTDE_NOTAS").toInt(), 1);
    expectMoney(s.at(2, "VALOR_TOTAL"), 70, "300 total");
    expectMoney(s.at(2, "VALOR_FRETE"), 200, "300 freight");

    // An empty company means all companies, as 0 does.
    EXPECT_EQ(invoiceKeys(analytical(QVariant(), "E")).size(), 11);
}

// A listed manifest: only its rows; the list lives in the session's IN-clause table, key 1.
TEST_F(SettlementStatementTest, listedManifests)
{
    execute("DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 1}});
    execute("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
            {{"CHAVE", 1}, {"DADOS", QStringLiteral("300")}});
    EXPECT_EQ(invoiceKeys(analytical(1, "E", false)), QStringList({"300/R/3010"}));
    EXPECT_EQ(invoiceKeys(analytical(0, "E", false)),
              QStringList({"300/F/3001", "300/F/3002", "300/F/3003", "300/R/3010"}));
    // Still "<Todos>" in the header.
    EXPECT_EQ(analytical(0, "E", false).at(0, "P_ROMANEIO").toString(), "<Todos>");
    // Another session's list is not this one's.
    QSqlDatabase other = openAnother(2);
    oracle::Session otherSession(other);
    otherSession.execute("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
                         {{"CHAVE", 1}, {"DADOS", QStringLiteral("100")}});
    EXPECT_EQ(analytical(0, "E", false).rows.size(), 4);
}

TEST_F(SettlementStatementTest, manifestCheck)
{
    const QString sql = sourceFile("src/reports/sql/Q_ValidaRomaneio.sql");
    const QHash<QString, oracle::Type> types = {{"SEQUENCIAL_ROMANEIO", oracle::Type::Text},
                                                {"DATA_INICIAL", oracle::Type::Date}, {"DATA_FINAL", oracle::Type::Date}};
    auto check = [&](const char *typed, QDateTime from = day(2024, 3, 1)) {
        return query(sql, {{"sequencial_romaneio", QString::fromLatin1(typed)}, {"data_inicial", from},
                           {"data_final", day(2024, 3, 31)}}, types);
    };
    const Result found = check("300");   // another company's manifest passes
    ASSERT_EQ(found.rows.size(), 1);
    EXPECT_EQ(found.rows[0][0].toInt(), 300);
    EXPECT_TRUE(check("400").rows.isEmpty());                      // issued in February
    EXPECT_EQ(check("400", day(2024, 2, 20)).rows.size(), 1);     // a single day, the issue day
    try {
        check("3O0");
        ADD_FAILURE() << "a text that is no number must fail";
    } catch (const oracle::OracleError &e) {
        EXPECT_EQ(e.code(), 1722);
    }
}

TEST_F(SettlementStatementTest, companyListAndManifestPicker)
{
    const Result companies = query(sourceFile("src/reports/sql/Q_Empresa.sql"));
    ASSERT_EQ(companies.rows.size(), 2);   // company 3 is not the user's
    EXPECT_EQ(companies.at(0, "CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(companies.at(0, "RAZAO_SOCIAL").toString(), QString::fromUtf8(" 01 - Frigorífico Alfa Ltda"));
    EXPECT_EQ(companies.at(1, "RAZAO_SOCIAL").toString(), QString::fromUtf8(" 02 - Beta Distribuidora S.A."));

    // The picker's text as the window builds it, inside the lookup template.
    auto picker = [](const QString &company) {
        return QStringLiteral("SELECT /*PRG # 8658*/ V.SEQUENCIAL_ROMANEIO \"Código\", SUBSTR(V.OBSERVACOES,1,30) "
                              "\"Observação\", V.CODIGO_EMPRESA \"Empresa\"  FROM KADRO_VEN.ROMANEIO V WHERE "
                              "V.CODIGO_EMPRESA = DECODE(NVL(") + company + QStringLiteral(",0),0,V.CODIGO_EMPRESA,") + company
               + QStringLiteral(")   AND TRUNC(V.DATA) BETWEEN '01/03/2024' AND '31/03/2024'   AND EXISTS (SELECT "
                                "n.sequencial_nota_Saida                  FROM kadro_mat.nota_saida n                  "
                                "WHERE n.sequencial_romaneio = v.sequencial_romaneio)");
    };
    auto wrapped = [&](const QString &company, const QString &where, const QString &order) {
        return QStringList({"SELECT * FROM (", picker(company), ")", "/* Clausula WHERE */", where,
                            "/* Clausula ORDER BY */", order}).join('\n');
    };
    // Company 1 in March: 100 and 200; 300 is company 2's, 400 was issued in February, 500 has
    // no invoice.
    const Result mine = query(wrapped("1", "", "ORDER BY \"Código\""));
    EXPECT_EQ(mine.columns, QStringList({QString::fromUtf8("Código"), QString::fromUtf8("Observação"), "Empresa"}));
    ASSERT_EQ(mine.rows.size(), 2);
    EXPECT_EQ(mine.rows[0][0].toInt(), 100);
    EXPECT_EQ(mine.rows[0][1].toString(), QString::fromUtf8("Rota Goiânia"));
    EXPECT_EQ(mine.rows[1][0].toInt(), 200);
    EXPECT_TRUE(mine.rows[1][1].isNull());
    EXPECT_EQ(query(wrapped("0", "", "")).rows.size(), 3);
    const Result searched = query(wrapped("0", "WHERE Upper(\"Código\") LIKE '3%' ", "ORDER BY \"Código\""));
    ASSERT_EQ(searched.rows.size(), 1);
    EXPECT_EQ(searched.rows[0][0].toInt(), 300);
}

} // namespace

namespace {

// The demo database gives every rule of the statement something to show.
TEST(DemoDataThroughTheStatement, exercisesEveryRule)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.db");
    DemoOptions options;
    options.manifests = 300;
    options.today = QDate(2024, 6, 14);
    options.rolePassword = "x";
    writeDemoDatabase(path, options);
    {
        QSqlDatabase db = kadro::server::open(path, "demo-through-statement");
        oracle::Session session(db);
        execScript(sqliteHandle(db), "UPDATE temp.\"ORA$SESSION\" SET VALUE = 0 WHERE NAME = 'CLOCK_OFFSET_SECONDS'");
        session.execute("BEGIN KADRO.SET_NLS_PARAMETERS; END;");
        auto run = [&](const char *file) {
            std::unique_ptr<oracle::Statement> st = session.prepare(sourceFile(QStringLiteral("src/reports/sql/") + file), statementTypes);
            st->bind("DATA_INICIAL", day(2024, 1, 1));
            st->bind("DATA_FINAL", day(2024, 6, 14));
            st->bind("CODIGO_EMPRESA", 0);
            st->bind("IMPRIME_DATA_EMISSAO", QStringLiteral("E"));
            st->bind("TODOS_ROMANEIOS", 1);
            st->execute();
            return readAll(*st);
        };
        const Result a = run("Q_RelatorioAnalitico.sql");
        QSet<QString> seen;
        for (int i = 0; i < a.rows.size(); ++i) {
            seen << "TIPO " + a.at(i, "TIPO").toString();
            seen << "IMPRIME_BOLETO " + (a.at(i, "IMPRIME_BOLETO").isNull() ? "empty" : a.at(i, "IMPRIME_BOLETO").toString());
            if (a.at(i, "SEQUENCIAL_ROMANEIO").isNull())
                seen << "unsettled invoice";
            if (a.at(i, "VALOR_NF_DEVOLUCAO").toDouble() > 0)
                seen << "return deducted";
            if (!a.at(i, "DATA_DEVOLUCAO").isNull() && a.at(i, "VALOR_NF_DEVOLUCAO").toDouble() == 0)
                seen << "return not deducted";
            if (a.at(i, "SOBRA_DINHEIRO").toDouble() > 0)
                seen << "cash surplus";
            if (a.at(i, "POSSUI_TITULO").toInt() == 1)
                seen << "titles";
            if (a.at(i, "POSSUI_CANHOTO").toInt() == 1)
                seen << "stub";
            if (a.at(i, "DIFERENCA").toDouble() != 0)
                seen << "difference";
        }
        for (const char *expected : {"TIPO F", "TIPO R", "IMPRIME_BOLETO S", "IMPRIME_BOLETO N", "IMPRIME_BOLETO empty",
                                     "unsettled invoice", "return deducted", "return not deducted", "cash surplus",
                                     "titles", "stub", "difference"})
            EXPECT_TRUE(seen.contains(QString::fromLatin1(expected))) << expected;
        const Result s = run("Q_RelatorioSintetico.sql");
        EXPECT_GT(s.rows.size(), 50);
        EXPECT_LT(s.rows.size(), a.rows.size());
    }
    QSqlDatabase::removeDatabase("demo-through-statement");
}

} // namespace
