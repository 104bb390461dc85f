// The demo database writer and the role password setting.
#include "ServerTestSupport.h"

#include "server/DemoDatabase.h"
#include "server/ServerSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <sys/stat.h>
#include <QSqlRecord>

using namespace kadro::server;
using namespace kadro::server::test;

namespace {

// The tables the digest reads and the empty database must leave without rows; the digest hashes
// them in this order, so reordering the list changes every digest.
const char *const businessTables[] = {
    "KADRO_FIS.EMPRESA", "KADRO.USUARIO_EMPRESA", "KADRO_FIN.CLIENTE", "KADRO_VEN.TRANSPORTADORA",
    "KADRO_RH.FUNCIONARIO", "KADRO_VEN.ROMANEIO", "KADRO_VEN.PEDIDO", "KADRO_VEN.ITEM_PEDIDO",
    "KADRO_MAT.NOTA_SAIDA", "KADRO_MAT.NOTA_ENTRADA", "KADRO_VEN.BOLETIM_OCORRENCIA_DEV",
    "KADRO_VEN.BOLETIM_PEDIDO_REFATURADO", "KADRO_VEN.ROMANEIO_ACERTO_PASTA", "KADRO_FIN.TITULO_RECEBER",
    "KADRO_FIN.RELACIONAMENTO_TITULO_RECEBER", "KADRO_FIN.TITULO_RECEBER_BOLETO",
    "KADRO_FIN.BAIXA_TITULO_RECEBER", "KADRO_MAT.NOTA_SAIDA_CANHOTO", "KADRO_FIS.CONTABILIZACAO_PENDENCIA",
};

// Each test writes into its own temporary directory, and TearDown removes every connection it
// opened.
class DemoDatabaseTest : public ::testing::Test {
protected:
    // The date and role password are fixed, so only the manifest count, seed and emptiness vary
    // between calls; the file name doubles as the connection name.
    QSqlDatabase write(const QString &name, int manifests, quint64 seed, bool empty = false)
    {
        DemoOptions options;
        options.manifests = manifests;
        options.seed = seed;
        options.empty = empty;
        // A fixed today keeps generated dates, and the future-date check below, independent of
        // when the test runs.
        options.today = QDate(2024, 6, 14);
        options.rolePassword = "segredo-de-teste";
        // Files of one test share the fixture's directory, so names must differ within a test.
        const QString path = dir.filePath(name);
        writeDemoDatabase(path, options);
        return kadro::server::open(path, name);
    }
    static QByteArray digest(const QSqlDatabase &db)
    {
        // Each value is rendered as text and followed by '|', so adjacent values such as '1','23'
        // and '12','3' hash differently.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char *table : businessTables) {
            QSqlQuery q(db);
            // ORDER BY rowid reads rows in insertion order, so two databases match only if they
            // were written identically.
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    hash.addData((q.value(i).toString() + QLatin1Char('|')).toUtf8());
        }
        // Returned as hex so a mismatch prints readably in the failure message.
        return hash.result().toHex();
    }
    static int count(const QSqlDatabase &db, const char *tableOrQuery)
    {
        // An argument starting with SELECT runs as given; anything else is a table name, e.g.
        // KADRO_VEN.ROMANEIO becomes SELECT COUNT(*) FROM "KADRO_VEN.ROMANEIO".
        const QString sql = QString::fromUtf8(tableOrQuery).startsWith("SELECT")
                                ? QString::fromUtf8(tableOrQuery)
                                : QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tableOrQuery);
        // A query that yields no row gives an invalid value, which converts to 0.
        return scalar(db, sql).toInt();
    }
    void TearDown() override
    {
        // Runs after the test body, when the QSqlDatabase copies returned by write have gone out
        // of scope, and before the temporary directory is deleted.
        for (const QString &n : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(n);
    }
    QTemporaryDir dir;
};

// Writing is deterministic for a seed: equal count and seed give equal digests, and changing only
// the seed from 7 to 8 must change them.
TEST_F(DemoDatabaseTest, sameSeedGivesTheSameRows)
{
    const QByteArray first = digest(write("a.db", 40, 7));
    EXPECT_EQ(digest(write("b.db", 40, 7)), first);
    EXPECT_NE(digest(write("c.db", 40, 8)), first);
}

TEST_F(DemoDatabaseTest, writesTheManifestsAskedWithTheirInvoices)
{
    // Seed 3 and 25 manifests; the checks below hold for this data.
    const QSqlDatabase db = write("n.db", 25, 3);
    // Exactly the count asked, and at least 75 outgoing invoices for 25 manifests.
    EXPECT_EQ(count(db, "KADRO_VEN.ROMANEIO"), 25);
    EXPECT_GE(count(db, "KADRO_MAT.NOTA_SAIDA"), 25 * 3);
    // Nothing is dated after the fixed today of 2024-06-14.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO\" WHERE DATA >= '2024-06-15'"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
}

// The same count and seed as above but empty, so any business row found here comes from ignoring
// the flag.
TEST_F(DemoDatabaseTest, emptyDatabaseHoldsOnlyTheServerObjects)
{
    const QSqlDatabase db = write("e.db", 25, 3, true);
    // The table name is printed on failure to show which table kept rows.
    for (const char *table : businessTables)
        EXPECT_EQ(count(db, table), 0) << table;
    // Lower bounds, so adding routines or error messages keeps the test passing.
    EXPECT_GE(count(db, "ORA$ROUTINES"), 9);
    EXPECT_GE(count(db, "KADRO.MENSAGEM_ERRO"), 10);
    // Only the digest of the password is stored.
    EXPECT_EQ(scalar(db, "SELECT PASSWORD_SHA256 FROM \"ORA$ROLES\" WHERE NAME = 'KADRO_USER'").toString(),
              QString::fromLatin1(QCryptographicHash::hash("segredo-de-teste", QCryptographicHash::Sha256).toHex()));
}

// Every rule of the settlement statement finds rows that exercise it.
TEST_F(DemoDatabaseTest, dataCoversEverySettlementRule)
{
    // 300 manifests with seed 1, so that each of the rarer cases below appears at least once.
    const QSqlDatabase db = write("r.db", 300, 1);
    // Each rule pairs a label with a count query that is positive only when the data contains that
    // case.
    const struct { const char *what; const char *query; } rules[] = {
        {"status G", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" WHERE SITUACAO = 'G'"},
        {"status I", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" WHERE SITUACAO = 'I'"},
        {"empty status", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" WHERE SITUACAO IS NULL"},
        {"cancelled after closing", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" N JOIN \"KADRO_VEN.ROMANEIO\" R "
                                    "USING (SEQUENCIAL_ROMANEIO) WHERE N.SITUACAO = 'C' AND N.DATA_CANCELAMENTO > R.DATA_FINANCEIRO"},
        {"cancelled before closing", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" N JOIN \"KADRO_VEN.ROMANEIO\" R "
                                     "USING (SEQUENCIAL_ROMANEIO) WHERE N.SITUACAO = 'C' AND N.DATA_CANCELAMENTO <= R.DATA_FINANCEIRO"},
        {"refused after closing", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" N JOIN \"KADRO_VEN.ROMANEIO\" R "
                                  "USING (SEQUENCIAL_ROMANEIO) WHERE N.SITUACAO = 'R' AND N.DATA_CANCELAMENTO > R.DATA_FINANCEIRO"},
        {"origin M", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" WHERE ORIGEM = 'M'"},
        {"nothing to invoice", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" N WHERE NOT EXISTS (SELECT 1 FROM "
                               "\"KADRO_VEN.ITEM_PEDIDO\" I WHERE I.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND I.QUANTIDADE_FATURAR > 0)"},
        {"open manifests", "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO\" WHERE DATA_FINANCEIRO IS NULL"},
        {"no carrier", "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO\" WHERE SEQUENCIAL_TRANSPORTADORA IS NULL"},
        {"no driver", "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO\" WHERE CODIGO_MOTORISTA IS NULL"},
        {"unsettled invoice of a closed trip", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA\" N JOIN \"KADRO_VEN.ROMANEIO\" R "
                                               "USING (SEQUENCIAL_ROMANEIO) WHERE R.DATA_FINANCEIRO IS NOT NULL AND NOT EXISTS "
                                               "(SELECT 1 FROM \"KADRO_VEN.ROMANEIO_ACERTO_PASTA\" A WHERE A.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)"},
        {"cash surplus", "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO_ACERTO_PASTA\" WHERE VALOR_SOBRA_DINHEIRO > 0"},
        {"cheque surplus", "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO_ACERTO_PASTA\" WHERE VALOR_SOBRA_CHEQUE > 0"},
        {"settled on another trip", "SELECT COUNT(*) FROM \"KADRO_VEN.ROMANEIO_ACERTO_PASTA\" A JOIN \"KADRO_MAT.NOTA_SAIDA\" N "
                                    "USING (SEQUENCIAL_NOTA_SAIDA) WHERE A.SEQUENCIAL_ROMANEIO <> N.SEQUENCIAL_ROMANEIO"},
        {"return before closing", "SELECT COUNT(*) FROM \"KADRO_VEN.BOLETIM_OCORRENCIA_DEV\" B JOIN \"KADRO_MAT.NOTA_ENTRADA\" E "
                                  "USING (SEQUENCIAL_NOTA_ENTRADA) JOIN \"KADRO_VEN.PEDIDO\" P USING (SEQUENCIAL_PEDIDO) "
                                  "JOIN \"KADRO_VEN.ROMANEIO\" R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                  "WHERE E.DATA_ENTRADA <= R.DATA_FINANCEIRO"},
        {"return after closing", "SELECT COUNT(*) FROM \"KADRO_VEN.BOLETIM_OCORRENCIA_DEV\" B JOIN \"KADRO_MAT.NOTA_ENTRADA\" E "
                                 "USING (SEQUENCIAL_NOTA_ENTRADA) JOIN \"KADRO_VEN.PEDIDO\" P USING (SEQUENCIAL_PEDIDO) "
                                 "JOIN \"KADRO_VEN.ROMANEIO\" R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                 "WHERE E.DATA_ENTRADA > R.DATA_FINANCEIRO"},
        {"bulletin without return invoice", "SELECT COUNT(*) FROM \"KADRO_VEN.BOLETIM_OCORRENCIA_DEV\" WHERE SEQUENCIAL_NOTA_ENTRADA IS NULL"},
        {"re-invoiced order", "SELECT COUNT(*) FROM \"KADRO_VEN.BOLETIM_PEDIDO_REFATURADO\" B JOIN \"KADRO_MAT.NOTA_SAIDA\" N "
                              "USING (SEQUENCIAL_PEDIDO)"},
        {"slip before the return", "SELECT COUNT(*) FROM \"KADRO_FIN.TITULO_RECEBER_BOLETO\" S JOIN "
                                   "\"KADRO_FIN.RELACIONAMENTO_TITULO_RECEBER\" L USING (SEQUENCIAL_TITULO_RECEBER) JOIN "
                                   "\"KADRO_VEN.BOLETIM_OCORRENCIA_DEV\" B ON B.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO JOIN "
                                   "\"KADRO_MAT.NOTA_ENTRADA\" E USING (SEQUENCIAL_NOTA_ENTRADA) "
                                   "WHERE date(S.DATA_CRIACAO) < date(E.DATA_ENTRADA)"},
        {"slip after the return", "SELECT COUNT(*) FROM \"KADRO_FIN.TITULO_RECEBER_BOLETO\" S JOIN "
                                  "\"KADRO_FIN.RELACIONAMENTO_TITULO_RECEBER\" L USING (SEQUENCIAL_TITULO_RECEBER) JOIN "
                                  "\"KADRO_VEN.BOLETIM_OCORRENCIA_DEV\" B ON B.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO JOIN "
                                  "\"KADRO_MAT.NOTA_ENTRADA\" E USING (SEQUENCIAL_NOTA_ENTRADA) "
                                  "WHERE date(S.DATA_CRIACAO) > date(E.DATA_ENTRADA)"},
        {"partial payment", "SELECT COUNT(*) FROM \"KADRO_FIN.BAIXA_TITULO_RECEBER\" B JOIN \"KADRO_FIN.TITULO_RECEBER\" T "
                            "USING (SEQUENCIAL_TITULO_RECEBER) WHERE B.VALOR_BAIXA < T.VALOR"},
        {"delivery stub", "SELECT COUNT(*) FROM \"KADRO_MAT.NOTA_SAIDA_CANHOTO\""},
        {"pending accounting problem", "SELECT COUNT(*) FROM \"KADRO_FIS.CONTABILIZACAO_PENDENCIA\""},
        {"company without permission", "SELECT COUNT(*) FROM \"KADRO_FIS.EMPRESA\" E WHERE NOT EXISTS (SELECT 1 FROM "
                                       "\"KADRO.USUARIO_EMPRESA\" U WHERE U.USUARIO = 'KADRO' AND U.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"},
        {"company without logo", "SELECT COUNT(*) FROM \"KADRO_FIS.EMPRESA\" WHERE LOGOTIPO IS NULL"},
    };
    // The label is printed on failure to name the case that found no rows.
    for (const auto &rule : rules)
        EXPECT_GT(count(db, rule.query), 0) << rule.what;
    // Each of the four charging kinds must be used by at least one order; the query is built per
    // kind and passed as UTF-8 to count.
    for (const char *species : {"CO", "CA", "CH", "AV"})
        EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM \"KADRO_VEN.PEDIDO\" P JOIN \"KADRO_FIN.ESPECIE_COBRANCA\" E "
                                           "USING (ID_ESPECIE_COBRANCA) WHERE E.TIPO = '%1'").arg(species).toUtf8().constData()), 0)
            << species;
    // A logo is a Windows bitmap whose size matches its header.
    const QByteArray logo = scalar(db, "SELECT LOGOTIPO FROM \"KADRO_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 1").toByteArray();
    // ASSERT rather than EXPECT stops the test on a short or empty blob before the header reads
    // below.
    ASSERT_GT(logo.size(), 54);
    // A BMP file starts with the two signature bytes BM.
    EXPECT_TRUE(logo.startsWith("BM"));
    // Bytes 2 to 5 of a BMP header hold the whole file size, little-endian, so they must equal the
    // blob's length.
    EXPECT_EQ(qFromLittleEndian<quint32>(logo.constData() + 2), quint32(logo.size()));
}

// Runs without the fixture, against a settings file in its own temporary directory.
TEST(ServerSettingsTest, rolePasswordIsCreatedOnceAndReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    // The conf subdirectory does not yet exist inside the fresh directory.
    ServerSettings settings(dir.filePath("conf/kadro.ini"));
    // A fresh settings file holds no password.
    EXPECT_FALSE(settings.rolePassword().has_value());
    const QString created = settings.rolePasswordOrCreate();
    // A created password has at least 16 characters.
    EXPECT_GE(created.size(), 16);
    // A second ServerSettings on the same file returns the stored password instead of creating
    // another.
    EXPECT_EQ(ServerSettings(settings.filePath()).rolePasswordOrCreate(), created);
    struct stat st {};
    // stat reads the file's mode from disk, after the settings object has written it.
    ASSERT_EQ(stat(QFile::encodeName(settings.filePath()).constData(), &st), 0);
    // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(settings.roleName(), "KADRO_USER");
}

} // namespace
