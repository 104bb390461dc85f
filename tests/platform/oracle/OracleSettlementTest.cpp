/*
 * Checks a settlement statement read from a fixture SQL file against rows worked out by hand, on a
 * SQLite-backed session. SetUp replaces the base fixture's tables with the fixture schema and
 * data, then registers fixture_valor_aberto on the raw handle so the statement can call it. The
 * test binds five typed named parameters and executes. It then gathers chosen columns from every
 * row by name, plus three header columns from the last row.
 */
#include "OracleFixture.h"

#include <QFile>

using oracle::Type;

namespace {

// Paths resolve under the KADRO_SOURCE_DIR environment variable. A file that cannot be opened
// yields an empty string, which the test asserts against before preparing.
QString fixture(const char *name)
{
    QFile f(qEnvironmentVariable("KADRO_SOURCE_DIR") + QStringLiteral("/tests/platform/oracle/fixtures/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// The open balance of title 601 on the day before manifest 1 closed; anything else is a wrong call.
void valorAberto(sqlite3_context *c, int, sqlite3_value **argv)
{
    const QString date = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    // 999 appears nowhere in the expected rows, so any other title or date makes the comparison
    // fail instead of passing silently. 60 is the value expected in the first row's
    // VALOR_ABERTO_TITULO.
    sqlite3_result_int(c, sqlite3_value_int(argv[0]) == 601 && date == QLatin1String("2024-03-07 00:00:00") ? 60 : 999);
}

class Settlement : public OracleFixture {
protected:
    void SetUp() override
    {
        OracleFixture::SetUp();
        // The tables are dropped first so the schema script, run next, can create them anew. The
        // schema has to load before the data that fills it.
        raw("DROP TABLE \"KADRO_VEN.ROMANEIO\"; DROP TABLE \"KADRO_MAT.NOTA_SAIDA\"; DROP TABLE \"KADRO_VEN.ROMANEIO_ACERTO_PASTA\";"
            "DROP TABLE \"KADRO_RH.FUNCIONARIO\"; DROP TABLE temp.\"KADRO.CLAUSULA_IN\"");
        raw(fixture("settlement_schema.sql").toUtf8().constData());
        raw(fixture("settlement_data.sql").toUtf8().constData());
        // Registered with two arguments, the count valorAberto reads from argv.
        sqlite3_create_function_v2(session->handle(), "fixture_valor_aberto", 2, SQLITE_UTF8, nullptr, &valorAberto, nullptr, nullptr, nullptr);
    }
};

TEST_F(Settlement, AnalyticalStatementGivesTheHandWorkedRows)
{
    const QString sql = fixture("settlement_analytical.sql");
    ASSERT_FALSE(sql.isEmpty());
    // The type map tells prepare how to treat each named parameter. The binds below pass a QDate,
    // a double, a string and an int to match these types.
    const QHash<QString, Type> types{{"DATA_INICIAL", Type::Date}, {"DATA_FINAL", Type::Date}, {"CODIGO_EMPRESA", Type::Number},
                                     {"IMPRIME_DATA_EMISSAO", Type::Text}, {"TODOS_ROMANEIOS", Type::Number}};
    auto st = session->prepare(sql, types);
    st->bind(QStringLiteral("DATA_INICIAL"), QDate(2024, 3, 1));
    st->bind(QStringLiteral("DATA_FINAL"), QDate(2024, 3, 31));
    st->bind(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    st->bind(QStringLiteral("IMPRIME_DATA_EMISSAO"), QStringLiteral("E"));
    st->bind(QStringLiteral("TODOS_ROMANEIOS"), 1);
    st->execute();
    const QStringList wanted{"SEQUENCIAL_ROMANEIO", "TIPO", "NOTA_SAIDA", "VALOR_NF_DEVOLUCAO", "VALOR_ABERTO_TITULO",
                             "VALOR_ACERTO_DINHEIRO", "IMPRIME_BOLETO", "DIFERENCA", "POSSUI_CANHOTO", "MOTORISTA", "DATA"};
    Rows actual;
    QString periodo, empresa, usuario;
    while (st->next()) {
        Row r;
        // Looking columns up by name makes each Row follow the order of wanted, whatever order the
        // statement returns them in.
        for (const QString &name : wanted) r << st->value(int(st->columnNames().indexOf(name)));
        actual << r;
        // These are overwritten on every row, so only the last row's values are checked below.
        periodo = st->value(int(st->columnNames().indexOf("P_PERIODO"))).toString();
        empresa = st->value(int(st->columnNames().indexOf("P_EMPRESA"))).toString();
        usuario = st->value(int(st->columnNames().indexOf("USUARIO"))).toString();
    }
    EXPECT_TRUE(sameRows(actual, {
        {N(1), S("F"), N(1001), N(10), N(60), N(0), S("S"), N(30), N(1), S("900 - Joao"), T(2024, 3, 5, 10)},
        {N(1), S("F"), N(1002), N(0), N(50), N(95), Null, N(-43), N(0), S("900 - Joao"), T(2024, 3, 5, 10)},
        {Null, S("F"), N(1003), N(0), N(30), N(0), Null, N(0), N(0), S("901 - "), T(2024, 3, 6, 9)},
        {Null, S("R"), N(1005), N(0), N(25), N(0), S("N"), N(0), N(0), S("900 - Joao"), T(2024, 3, 5, 10)},
    }));
    // The period joins the two bound dates, 2024-03-01 and 2024-03-31, as day/month/year.
    EXPECT_EQ(periodo, QStringLiteral("01/03/2024 à 31/03/2024"));
    EXPECT_EQ(empresa, QStringLiteral("1 - Kadro Alimentos"));
    EXPECT_EQ(usuario, QStringLiteral("KADRO"));
}

} // namespace
