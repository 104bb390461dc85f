// The server packages called by their SQLite implementations, as the engine calls them.
#include "ServerTestSupport.h"

#include "server/ServerError.h"

using namespace kadro::server;
using namespace kadro::server::test;

namespace {

// Adds a helper that seeds companies, on top of a fixture that opens connection 1 on a fresh
// database file with the schema and the server routines installed.
class PackagesTest : public ServerFixture {
protected:
    void companies()
    {
        // Seeds companies 1, 2 and 3. The permission test needs company 3 to exist without being
        // granted to anyone.
        exec("INSERT INTO \"KADRO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
             "(1, 'Um'), (2, 'Dois'), (3, 'Três')");
    }
};

TEST_F(PackagesTest, currentCompanyIsKeptPerSession)
{
    // A fresh connection has no current company until one is set, so the getter returns NULL.
    EXPECT_TRUE(scalar(db, "SELECT kadro_srv_get_empresa()").isNull());
    // The company is bound as the double 2.0 and read back as the integer 2.
    scalar(db, "SELECT kadro_srv_set_empresa(?)", {2.0});
    EXPECT_EQ(scalar(db, "SELECT kadro_srv_get_empresa()").toInt(), 2);

    // The second connection opens the same file. It starts with NULL, and its own set to 5 leaves
    // connection 1 at 2. This shows the company is held per connection, not in the shared file.
    QSqlDatabase other = openAnother(2);
    EXPECT_TRUE(scalar(other, "SELECT kadro_srv_get_empresa()").isNull());
    scalar(other, "SELECT kadro_srv_set_empresa(5)");
    EXPECT_EQ(scalar(db, "SELECT kadro_srv_get_empresa()").toInt(), 2);

    // Installing again on a connection keeps its state and its routines.
    install(db);
    EXPECT_EQ(scalar(db, "SELECT kadro_srv_get_empresa()").toInt(), 2);
}

TEST_F(PackagesTest, nlsParametersSetTheSessionTextForms)
{
    // Both NLS rows are first overwritten with other values, so the later check shows that
    // set_nls_parameters resets them rather than finding the defaults.
    exec("UPDATE temp.\"ORA$SESSION\" SET VALUE = 'YYYY-MM-DD' WHERE NAME = 'NLS_DATE_FORMAT'");
    exec("UPDATE temp.\"ORA$SESSION\" SET VALUE = '.,' WHERE NAME = 'NLS_NUMERIC_CHARACTERS'");
    scalar(db, "SELECT kadro_srv_set_nls_parameters()");
    EXPECT_EQ(scalar(db, "SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = 'NLS_DATE_FORMAT'").toString(),
              "DD/MM/YYYY");
    EXPECT_EQ(scalar(db, "SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = 'NLS_NUMERIC_CHARACTERS'").toString(),
              ",.");
}

TEST_F(PackagesTest, companyPermissionFollowsTheSessionUser)
{
    companies();
    exec("INSERT INTO \"KADRO.USUARIO_EMPRESA\" (USUARIO, CODIGO_EMPRESA) VALUES ('KADRO', 1), ('OUTRO', 2)");
    // KADRO is granted only company 1 and OUTRO only company 2. Companies 2 and 3 therefore give 0
    // for KADRO, and a NULL company gives 0 as well.
    const struct { const char *user; QVariant company; int expected; } cases[] = {
        {"KADRO", 1, 1}, {"KADRO", 2, 0}, {"KADRO", 3, 0}, {"KADRO", QVariant(), 0},
        {"OUTRO", 2, 1}, {"OUTRO", 1, 0},
    };
    for (const auto &c : cases) {
        // The permission check reads the user from the USER row of the session table, so changing
        // that row switches users without reconnecting.
        exec(QStringLiteral("UPDATE temp.\"ORA$SESSION\" SET VALUE = '%1' WHERE NAME = 'USER'").arg(c.user));
        EXPECT_EQ(scalar(db, "SELECT kadro_srv_permissao_empresa(?)", {c.company}).toInt(), c.expected)
            << c.user << " " << c.company.toString().toStdString();
    }
}

TEST_F(PackagesTest, errorMessageComesFromTheMessageTable)
{
    // ORA-00001 and ORA-01722 map to their table texts. For ORA-20001, only the words after the
    // prefix are kept and the ORA-06512 line is dropped. Unknown codes and texts without a code
    // come back unchanged, and NULL stays NULL.
    const struct { QVariant raw; QVariant expected; } cases[] = {
        {"ORA-00001: unique constraint (KADRO_VEN.PK_ROMANEIO) violated",
         QString::fromUtf8("Registro já cadastrado. Verifique os dados informados.")},
        {"ORA-01722: invalid number", QString::fromUtf8("Número inválido.")},
        // The business errors raised by the packages carry their own words.
        {"ORA-20001: Romaneio bloqueado para acerto\nORA-06512: at \"KADRO_VEN.PKG_ROMANEIO\", line 12",
         "Romaneio bloqueado para acerto"},
        {"ORA-99999: something new", "ORA-99999: something new"},
        {QString::fromUtf8("Tipo de dado inválido!"), QString::fromUtf8("Tipo de dado inválido!")},
        {QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        const QVariant shown = scalar(db, "SELECT kadro_srv_mensagem_erro(?)", {c.raw});
        // Nullness is checked on its own because a NULL and an empty string both give an empty
        // toString().
        EXPECT_EQ(shown.isNull(), c.expected.isNull()) << c.raw.toString().toStdString();
        EXPECT_EQ(shown.toString(), c.expected.toString());
    }
}

TEST_F(PackagesTest, failedPostingLeavesItsInconsistenciesForTheListing)
{
    companies();
    // Seeds pending rows 100 and 101 for company 1 and row 102 for company 2.
    exec("INSERT INTO \"KADRO_FIS.CONTABILIZACAO_PENDENCIA\" (ID_PENDENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
         "DOCUMENTO, DESCRICAO_ERRO) VALUES "
         "(1, 1, '2024-03-01 00:00:00', 10, 'NF', '100', 'a'), (2, 1, '2024-03-02 00:00:00', 11, 'NF', '101', 'b'), "
         "(3, 2, '2024-03-03 00:00:00', 12, 'TITULO', '102', 'c')");
    const QString count = "SELECT COUNT(*) FROM \"KADRO_FIS.INCONSISTENCIA_CONTABILIZACAO\"";

    // Nothing failed yet: nothing to record.
    scalar(db, "SELECT kadro_srv_grava_inconsistencia()");
    EXPECT_EQ(scalar(db, count).toInt(), 0);
    // Company 3 has no pending rows, so posting it succeeds and returns NULL.
    EXPECT_TRUE(scalar(db, "SELECT kadro_srv_contabiliza(3)").isNull());

    // Posting company 1 fails. The session keeps the failed rows until grava or zera is called.
    const QString error = errorOf(db, "SELECT kadro_srv_contabiliza(1)");
    EXPECT_TRUE(error.startsWith("ORA-20001: ")) << error.toStdString();
    EXPECT_TRUE(error.contains("CTB_ONLINE")) << error.toStdString();

    scalar(db, "SELECT kadro_srv_grava_inconsistencia()");
    // Only company 1's two rows are recorded.
    EXPECT_EQ(scalar(db, count).toInt(), 2);
    EXPECT_EQ(scalar(db, "SELECT group_concat(DOCUMENTO) FROM \"KADRO_FIS.INCONSISTENCIA_CONTABILIZACAO\"").toString(),
              "100,101");

    // Another session did not fail: it records nothing.
    QSqlDatabase other = openAnother(2);
    scalar(other, "SELECT kadro_srv_grava_inconsistencia()");
    EXPECT_EQ(scalar(db, count).toInt(), 2);

    // Zera forgets the session's failed rows. After the table is emptied, grava then records
    // nothing.
    scalar(db, "SELECT kadro_srv_zera_inconsistencia()");
    exec("DELETE FROM \"KADRO_FIS.INCONSISTENCIA_CONTABILIZACAO\"");
    scalar(db, "SELECT kadro_srv_grava_inconsistencia()");
    EXPECT_EQ(scalar(db, count).toInt(), 0);

    // Company 0 posts every company.
    EXPECT_TRUE(errorOf(db, "SELECT kadro_srv_contabiliza(0)").contains("CTB_ONLINE"));
    scalar(db, "SELECT kadro_srv_grava_inconsistencia()");
    // Three rows: two from company 1 plus one from company 2.
    EXPECT_EQ(scalar(db, count).toInt(), 3);
}

TEST_F(PackagesTest, inClauseRowsArePrivateToTheirConnection)
{
    QSqlDatabase other = openAnother(2);
    exec("INSERT INTO temp.\"KADRO.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (1, 42)");
    scalar(other, "INSERT INTO temp.\"KADRO.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (1, 7), (1, 8)");
    // The unqualified name resolves to each connection's temp table. Connection 1 sees only its
    // 42, and the other connection sees only its 7 and 8.
    EXPECT_EQ(scalar(db, "SELECT group_concat(NUMERO) FROM \"KADRO.CLAUSULA_IN\" WHERE CHAVE = 1").toString(), "42");
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM \"KADRO.CLAUSULA_IN\"").toInt(), 2);
}

TEST(ServerOpen, refusesWhatIsNotADatabase)
{
    QTemporaryDir dir;
    // Opening a path whose folders do not exist throws. removeDatabase then frees the connection
    // name.
    EXPECT_THROW(kadro::server::open(dir.filePath("missing/folder/x.db"), "server-open-test"), ServerError);
    QSqlDatabase::removeDatabase("server-open-test");
}

} // namespace
