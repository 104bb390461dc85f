// The module's units linked in directly: helper routines on the embedded server, the data
// module's session set-up and DBSync's handling of the parameter list.
#include "TestDatabase.h"
#include "RecordingDriver.h"

#include "ModalWatcher.h"

#include "ModuleLifecycle.h"
#include "Rotinas.h"
#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"
#include "C_PesquisaGlobal5Report.h"
#include "ServiceBindings.h"
#include "U_Datamodule_Library.h"
#include "U_Erro.h"
#include "U_RAcertoPastaFechamentoViagem.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/Abort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestDatabase::home();
        // Set once for the suite. The locale-formatted texts below, such as the decimal comma in
        // "2,5" and the day-first date, depend on it.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));   // a Brazilian workstation
    }

    void SetUp() override
    {
        host = std::make_unique<TestDatabase>();
        host->setUpSession(1);
        host->raw(QStringLiteral("DELETE FROM \"KADRO.KADRO_SESSION\""));
        // startUp must come before DataModule_Library is used. The attach then hands Database1 the
        // host's connection, as dbSync does.
        module::startUp();
        ASSERT_TRUE(module::isStarted());
        DataModule_Library->Database1->attach(host->connectionName());
    }

    void TearDown() override
    {
        // The module is unloaded before the database is dropped.
        module::unload();
        host.reset();
    }

    db::Database &database1() { return *DataModule_Library->Database1; }

    // A Database1 that cannot reach any server: a statement sent through it fails.
    void cutOffDatabase1()
    {
        database1().close();
        // Closing first means the new parameters are used at the next connect, which fails because
        // the driver is unknown.
        database1().setParams({QStringLiteral("DRIVER=QNOSUCHDRIVER")});
    }

    std::unique_ptr<TestDatabase> host;
};

// NomeEmpresa upper-cases only unaccented letters, so ç, ã, ñ and ú keep their case. It accepts
// int and double codes, and an unknown code gives an empty string.
TEST_F(ModuleTest, NomeEmpresaRaisesOnlyPlainLetters)
{
    host->addCompany(7, QStringLiteral("Açougue São João"));
    host->addCompany(8, QStringLiteral("distribuidora ñandú ltda"));
    EXPECT_EQ(Rotinas::NomeEmpresa(7), QStringLiteral("AçOUGUE SãO JOãO"));
    EXPECT_EQ(Rotinas::NomeEmpresa(8.0), QStringLiteral("DISTRIBUIDORA ñANDú LTDA"));
    EXPECT_EQ(Rotinas::NomeEmpresa(99), QString());   // no such company: empty name

    // With no reachable server, codes 0 and below still give "<Todas>" because they need no query,
    // while a real code throws.
    cutOffDatabase1();
    EXPECT_EQ(Rotinas::NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(Rotinas::NomeEmpresa(-1), QStringLiteral("<Todas>"));
    EXPECT_THROW(Rotinas::NomeEmpresa(7), std::exception);
}

TEST_F(ModuleTest, LogotipoEmpresaOfTheCurrentCompanyOrNone)
{
    // Company 1 is current after setUpSession(1), so the first call reads its 40x20 bitmap.
    host->addCompany(1, QStringLiteral("Com logo"), TestDatabase::bmp(40, 20));
    host->addCompany(2, QStringLiteral("Sem logo"));
    host->addCompany(3, QStringLiteral("Logo estragado"), QByteArray("BM not really a bitmap"));

    auto logo = Rotinas::LogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(40, 20));

    // No logo, a blob that does not decode as an image, and a code with no row all give no image.
    for (double company : {2.0, 3.0, 42.0}) {
        DataModule_Library->SetEmpresa(company);
        EXPECT_FALSE(Rotinas::LogotipoEmpresa()) << company;
    }
    cutOffDatabase1();
    EXPECT_FALSE(Rotinas::LogotipoEmpresa());   // the server error is swallowed
}

TEST_F(ModuleTest, EmpresaAtualIsAnIntOfTheSession)
{
    DataModule_Library->SetEmpresa(12);
    const QVariant company = Rotinas::EmpresaAtual();
    // Int even when the server returns a double, as 12.0 becomes Int 12 in the statements test
    // below.
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 12);

    // A session without a current company.
    host->exec(QStringLiteral("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(NULL); END;"));
    // A NULL company reads back as Int 0, not as a null QVariant.
    EXPECT_EQ(Rotinas::EmpresaAtual(), QVariant(0));
}

TEST_F(ModuleTest, DataHoraServidorIsTheServerClockToTheSecond)
{
    // Two days and one hour ahead. The 2-second tolerance covers the time between reading the two
    // clocks, and the server value has no milliseconds.
    host->setServerClockOffset(2 * 86400 + 3600);
    const QDateTime expected = QDateTime::currentDateTime().addSecs(2 * 86400 + 3600);
    const QDateTime server = Rotinas::DataHoraServidor();
    EXPECT_LE(std::abs(server.secsTo(expected)), 2);
    EXPECT_EQ(server.time().msec(), 0);
}

// Each kind of value fills exactly one column and leaves the other two NULL. Integers of any width
// and floats go to NUMERO, text and byte arrays to CARACTER, and dates to DATA with a midnight
// time.
TEST_F(ModuleTest, ClausulaInFillsTheColumnOfTheValuesKind)
{
    struct Case {
        QVariant value;
        const char *column;
        QVariant stored;
    } cases[] = {
        {QVariant(42), "NUMERO", 42},
        {QVariant(short(-7)), "NUMERO", -7},
        {QVariant(uchar(200)), "NUMERO", 200},
        {QVariant(2.5), "NUMERO", 2.5},
        {QVariant(1.5f), "NUMERO", 1.5},
        {QVariant(QStringLiteral("Mañana d'Ávila")), "CARACTER", QStringLiteral("Mañana d'Ávila")},
        {QVariant(QByteArray("ABC")), "CARACTER", QStringLiteral("ABC")},
        {QVariant(QDate(2026, 2, 28)), "DATA", QStringLiteral("2026-02-28 00:00:00")},
    };
    for (const Case &c : cases) {
        // Key 1 is cleared first, so only this case's row is read.
        Rotinas::ApagaClausulaIn(1);
        Rotinas::InsereClausulaIn(1, c.value);
        QSqlQuery row = host->raw(QStringLiteral(
            "SELECT NUMERO, DATA, CARACTER FROM temp.\"KADRO.CLAUSULA_IN\" WHERE CHAVE = 1"));
        ASSERT_TRUE(row.next()) << c.column;
        for (int i = 0; i < 3; ++i) {
            // True only for the column the case names, by position in the SELECT list.
            const bool expectedHere = QString::fromLatin1(c.column) == QStringList{"NUMERO", "DATA", "CARACTER"}[i];
            if (expectedHere)
                EXPECT_EQ(row.value(i).toString(), c.stored.toString()) << c.column;
            else
                EXPECT_TRUE(row.value(i).isNull()) << c.column;
        }
        // Exactly one row per insert.
        EXPECT_FALSE(row.next());
    }
}

TEST_F(ModuleTest, ClausulaInRefusesOtherKindsAndApagaKeepsOtherKeys)
{
    // A key-2 row that ApagaClausulaIn(1) must leave alone.
    Rotinas::InsereClausulaIn(2, 5);
    // Null, nullptr, bool, qlonglong, uint and lists are refused, while int, short and uchar are
    // accepted in the test above.
    const QVariant refused[] = {QVariant(), QVariant::fromValue(nullptr), QVariant(true),
                                QVariant(qlonglong(1)), QVariant(uint(1)), QVariant(QVariantList{1})};
    for (const QVariant &value : refused) {
        try {
            Rotinas::InsereClausulaIn(1, value);
            // Reached only if the insert did not throw.
            ADD_FAILURE() << value.typeName();
        } catch (const ui::Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // No refused value left a row behind.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM temp.\"KADRO.CLAUSULA_IN\" WHERE CHAVE = 1")).toInt(), 0);
    Rotinas::InsereClausulaIn(1, 6);
    Rotinas::ApagaClausulaIn(1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM temp.\"KADRO.CLAUSULA_IN\" WHERE CHAVE = 1")).toInt(), 0);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM temp.\"KADRO.CLAUSULA_IN\" WHERE CHAVE = 2")).toInt(), 1);
}

// Rows are read in n_value order, so LANGUAGE (1) comes before USER NAME (2). Every "*BDE*" is
// removed from the name, and a NULL value gives "NAME=". Each line ends in CRLF.
TEST_F(ModuleTest, LeParametrosSessaoReadsInOrderAndDeletesEveryHandOverRow)
{
    host->addHandOver(QStringLiteral("*BDE*USER NAME"), QStringLiteral("x"), 2);
    host->addHandOver(QStringLiteral("*BDE*LANG*BDE*UAGE"), QStringLiteral("3"), 1);
    host->addHandOver(QStringLiteral("*BDE*SCHEMA CACHE DIR"), QString(), 3);
    host->addHandOver(QStringLiteral("*bde*lower"), QStringLiteral("kept"), 4);
    host->addHandOver(QStringLiteral("OTHER*BDE*"), QStringLiteral("kept"), 5);

    EXPECT_EQ(Rotinas::LeParametrosSessao(),
              QStringLiteral("LANGUAGE=3\r\nUSER NAME=x\r\nSCHEMA CACHE DIR=\r\n"));
    // The "*bde*lower" and "OTHER*BDE*" rows were neither read nor deleted, so two remain. A
    // second call then finds nothing and returns an empty string.
    EXPECT_EQ(host->handOverRows(), 2);
    EXPECT_EQ(Rotinas::LeParametrosSessao(), QString());
}

TEST_F(ModuleTest, AfterConnectEnablesTheRoleSetsNlsAndTheDefaultCompany)
{
    struct Case {
        const char *defaultCompany;
        int expected;
    } cases[] = {{"DEFAULT COMPANY=5", 5}, {"DEFAULT COMPANY=abc", 1}, {nullptr, 1}};
    // Each case reopens Database1 with new parameters, and the first query reconnects and runs the
    // set-up steps again. "DEFAULT COMPANY=5" gives 5, while a non-number or a missing line gives
    // 1.
    for (const Case &c : cases) {
        database1().close();
        QStringList params = {QStringLiteral("DRIVER=QSQLITE"), QStringLiteral("DATABASE NAME=") + host->path()};
        if (c.defaultCompany)
            params << QString::fromLatin1(c.defaultCompany);
        database1().setParams(params);
        EXPECT_EQ(Rotinas::EmpresaAtual().toInt(), c.expected) << (c.defaultCompany ? c.defaultCompany : "none");
        EXPECT_EQ(database1().state(), db::Database::State::Connected);
    }
    // The enabled roles are read back from the session table on the same connection.
    QSqlQuery roles(database1().connection());
    ASSERT_TRUE(roles.exec(QStringLiteral("SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = 'ENABLED_ROLES'")));
    ASSERT_TRUE(roles.next());
    EXPECT_TRUE(roles.value(0).toString().contains(QStringLiteral("KADRO_USER"))) << roles.value(0).toString().toStdString();
}

TEST_F(ModuleTest, AfterConnectFailsWithAWrongRolePassword)
{
    kadro::server::ServerSettings settings;
    const QString good = *settings.rolePassword();
    {
        QSettings file(settings.filePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("database/rolePassword"), QStringLiteral("wrong"));
    }
    database1().close();
    database1().setParams({QStringLiteral("DRIVER=QSQLITE"), QStringLiteral("DATABASE NAME=") + host->path()});
    try {
        Rotinas::EmpresaAtual();
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const db::DatabaseError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("ORA-01979"))) << error.message().toStdString();
        // The error message must not contain the password itself.
        EXPECT_FALSE(error.message().contains(QStringLiteral("wrong")));
    }
    // Puts the original password back for later tests.
    QSettings(settings.filePath(), QSettings::IniFormat).setValue(QStringLiteral("database/rolePassword"), good);
}

TEST_F(ModuleTest, DbSyncReplacesTheParameterListOrKeepsItWhenTheHandOverFails)
{
    const QByteArray name = host->connectionName().toUtf8();
    KadroHostHandle handle{KADRO_HOST_HANDLE_MAGIC, KADRO_HOST_HANDLE_VERSION, {}};
    // No terminator is copied; the zero-initialised array ends the name.
    std::copy(name.begin(), name.end(), handle.connectionName);

    host->addHandOver(QStringLiteral("*BDE*USER NAME"), QStringLiteral("kadro"), 1);
    host->addHandOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 2);
    module::dbSync(&handle);
    // One line per row in n_value order, without the prefix. The state stays Attached because
    // dbSync uses the host's connection.
    EXPECT_EQ(database1().params(), (QStringList{"USER NAME=kadro", "LANGUAGE=2"}));
    EXPECT_EQ(database1().state(), db::Database::State::Attached);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
    EXPECT_EQ(host->handOverRows(), 0);

    // The hand-over table cannot be read: the list and the language stay, still attached.
    host->raw(QStringLiteral("ALTER TABLE \"KADRO.KADRO_SESSION\" RENAME TO \"KADRO.KADRO_SESSION_OFF\""));
    EXPECT_THROW(module::dbSync(&handle), db::DatabaseError);
    host->raw(QStringLiteral("ALTER TABLE \"KADRO.KADRO_SESSION_OFF\" RENAME TO \"KADRO.KADRO_SESSION\""));
    EXPECT_EQ(database1().params(), (QStringList{"USER NAME=kadro", "LANGUAGE=2"}));
    EXPECT_EQ(database1().state(), db::Database::State::Attached);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);

    // A second call without new rows: an empty list, Portuguese.
    module::dbSync(&handle);
    EXPECT_TRUE(database1().params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
}

TEST_F(ModuleTest, StartUpRegisteredTheServiceBindingsOnce)
{
    soap::SoapRuntime *runtime = module::soapRuntime();
    ASSERT_TRUE(runtime);
    // Each binding unit exists in the runtime and was initialised exactly once by startUp.
    for (const QString &unit : services::bindingUnits()) {
        EXPECT_TRUE(runtime->unit(unit)) << unit.toStdString();
        EXPECT_EQ(runtime->initializationCount(unit), 1) << unit.toStdString();
    }
    // The module-wide instances exist from load on, before any DBSync.
    EXPECT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report
                && F_Erro && DataModule_Library);
}

TEST_F(ModuleTest, LibExitClearsEachVariableThenDestroysItsInstanceInCreationOrder)
{
    // Which variables still hold an instance, as a string of 0 and 1 in creation order.
    const auto held = [] {
        QString bits;
        for (bool set : {F_PesquisaGlobal != nullptr, F_PesquisaGlobal2 != nullptr, F_PesquisaGlobal5 != nullptr,
                         F_PesquisaGlobal5Report != nullptr, F_Erro != nullptr, DataModule_Library != nullptr})
            bits += set ? QLatin1Char('1') : QLatin1Char('0');
        return bits;
    };
    // Pointers are taken before libExit, since the variables are cleared during it.
    const QObject *instances[] = {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                  F_PesquisaGlobal5Report, F_Erro, DataModule_Library};
    std::vector<std::pair<int, QString>> destroyed;   // instance, variables at that moment
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(instances[i]) << i;
        // Records the instance's index and, through held(), which variables were still set when it
        // was destroyed.
        QObject::connect(instances[i], &QObject::destroyed, [&destroyed, &held, i] { destroyed.emplace_back(i, held()); });
    }

    module::libExit();   // right after load: no DBSync
    // When instance 0 dies, its own variable is already cleared and the other five are still set.
    // So each variable is cleared just before its own instance is destroyed, in creation order.
    const std::vector<std::pair<int, QString>> expected = {
        {0, "011111"}, {1, "001111"}, {2, "000111"}, {3, "000011"}, {4, "000001"}, {5, "000000"}};
    EXPECT_EQ(destroyed, expected);
}

TEST_F(ModuleTest, TheWindowVariableHoldsTheLatestWindowWhileItExists)
{
    // Each non-modal call creates a new window, and the variable points to the latest while the
    // first stays visible.
    module::openSettlementWindow(false);
    TF_RAcertoPastaFechamentoViagem *first = F_RAcertoPastaFechamentoViagem;
    module::openSettlementWindow(false);
    ASSERT_TRUE(F_RAcertoPastaFechamentoViagem);
    EXPECT_NE(F_RAcertoPastaFechamentoViagem, first);
    EXPECT_TRUE(first->isVisible() && F_RAcertoPastaFechamentoViagem->isVisible());
    module::unload();
    // unload leaves the variable null.
    EXPECT_EQ(F_RAcertoPastaFechamentoViagem, nullptr);
}

TEST_F(ModuleTest, AServerClockErrorLeavesTheModalWindowUnshownUntilUnload)
{
    // With Database1 unreachable, reading the server clock throws after the window is created. The
    // window stays hidden, and only unload destroys it, which nulls the QPointer.
    cutOffDatabase1();
    EXPECT_THROW(module::openSettlementWindow(true), db::DatabaseError);
    const QPointer<TF_RAcertoPastaFechamentoViagem> window = F_RAcertoPastaFechamentoViagem;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    module::unload();
    EXPECT_TRUE(window.isNull());
}

TEST_F(ModuleTest, LocalisationFileBesideTheHostExecutableIsReadAtLoad)
{
    // The file is read at startUp, so the module is unloaded before the file is written.
    module::unload();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[3082]\nNoData=Sin datos\n[1033]\nNoData=No data\n[1046]\nNoData=Sem dados\n");
    }
    module::startUp();
    // Removed right after startUp; its texts are already loaded.
    QFile::remove(path);
    EXPECT_TRUE(DataModule_Library->cxLocalizer.isActive());
    // Under the Brazilian default locale, the "Sem dados" section is used.
    EXPECT_EQ(DataModule_Library->cxLocalizer.text(QStringLiteral("NoData"), QString()), QStringLiteral("Sem dados"));

    module::unload();
    module::startUp();   // no file: built-in texts
    EXPECT_FALSE(DataModule_Library->cxLocalizer.isActive());

    // A file that cannot be read: the default error box, and the module starts all the same.
    module::unload();
    // A directory with the file's name cannot be read as a file. startUp shows a critical box
    // naming the path and continues with the built-in texts.
    ASSERT_TRUE(QDir().mkdir(path));
    ModalWatcher watcher;
    module::startUp();
    QDir().rmdir(path);
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(watcher.seen()[0].text.contains(path)) << watcher.seen()[0].text.toStdString();
    ASSERT_TRUE(DataModule_Library);
    EXPECT_FALSE(DataModule_Library->cxLocalizer.isActive());
}

// Database1 on a server that records what it receives: the exact texts, line breaks and blanks
// included, and how each value is bound.
class ModuleStatementsTest : public ModuleTest {
protected:
    // Statements go to the recording driver, whose script answers by statement text. Database1 is
    // reopened with DEFAULT COMPANY=5, so the first statement a test sends triggers the session
    // set-up.
    void SetUp() override
    {
        ModuleTest::SetUp();
        RecordingDriver::install();
        RecordingDriver::statements().clear();
        // The first matching test wins, and an unmatched statement gets no rows.
        RecordingDriver::script() = [](const QString &sql) -> ScriptedRows {
            if (sql.contains(QLatin1String("RAZAO_SOCIAL")))
                return {{"NOME"}, {{QStringLiteral("Açougue São João")}}, {}};
            if (sql.contains(QLatin1String("LOGOTIPO")))
                return {{"LOGOTIPO"}, {{QVariant(QMetaType(QMetaType::QByteArray))}}, {}};
            if (sql.contains(QLatin1String("Get_Empresa")))
                return {{"EMPRESA"}, {{12.0}}, {}};
            if (sql.contains(QLatin1String("SYSDATE")))
                return {{"Data"}, {{QDateTime(QDate(2026, 5, 10), QTime(23, 4, 5))}}, {}};
            if (sql.startsWith(QLatin1String("select * from kadro.kadro_session")))
                return {{"name", "c_value", "n_value"}, {{"*BDE*USER NAME", "x", 1.0}}, {}};
            return {};
        };
        database1().close();
        database1().setParams({QStringLiteral("DRIVER=%1").arg(QLatin1String(RecordingDriver::name)),
                               QStringLiteral("DEFAULT COMPANY=5")});
    }

    void TearDown() override
    {
        // Closed and the script reset before the base TearDown, so no later test sees this script.
        database1().close();
        RecordingDriver::script() = {};
        ModuleTest::TearDown();
    }

    // Each statement since the last call, followed by its binds as " :name=type:value"; one
    // statement from the next by a line "--".
    static std::string sent()
    {
        QStringList lines;
        for (const RecordedStatement &s : RecordingDriver::statements()) {
            QString line = s.sql;
            for (auto it = s.binds.begin(); it != s.binds.end(); ++it)
                line += QStringLiteral(" %1=%2:%3").arg(it.key(), QLatin1String(it.value().typeName()),
                                                        it.value().toString());
            lines << line;
        }
        // Cleared on each call, so the next call returns only newer statements.
        RecordingDriver::statements().clear();
        return lines.join(QStringLiteral("\n--\n")).toStdString();
    }

    static std::string expected(const QStringList &statements)
    {
        return statements.join(QStringLiteral("\n--\n")).toStdString();
    }
};

// The first statement connects. The role, NLS and company steps go first, with 5 from DEFAULT
// COMPANY bound as a double, then the routine's own DELETE with its key bound as a qlonglong. A
// later SetEmpresa sends only its own call.
TEST_F(ModuleStatementsTest, AConnectionOfItsOwnSetsTheSessionUpStatementByStatement)
{
    kadro::server::ServerSettings settings;
    Rotinas::ApagaClausulaIn(1);
    EXPECT_EQ(sent(), expected({
                          QStringLiteral("SET ROLE KADRO_USER IDENTIFIED BY \"%1\"").arg(*settings.rolePassword()),
                          "BEGIN KADRO.SET_NLS_PARAMETERS; END;",
                          "BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END; :empresa=double:5",
                          "DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave :Chave=qlonglong:1",
                      }));
    DataModule_Library->SetEmpresa(3);
    EXPECT_EQ(sent(), expected({"BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:empresa); END; :empresa=double:3"}));
}

TEST_F(ModuleStatementsTest, RoutinesSendTheirStatementsAsWritten)
{
    // The first routine connects; sent() then discards the set-up statements, so each case sees
    // only its own.
    Rotinas::ApagaClausulaIn(1);   // connects
    sent();
    // %1 is the column with its closing parenthesis, and blanks and line breaks are compared
    // exactly. "NUMERO ) " ends in a blank, "DATA )" does not.
    const QString insert = QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , \n%1\nVALUES ( :CHAVE , :DADOS )");
    struct Case {
        const char *routine;
        std::function<void()> call;
        QStringList statements;
    } cases[] = {
        {"NomeEmpresa", [] { EXPECT_EQ(Rotinas::NomeEmpresa(7), QStringLiteral("AçOUGUE SãO JOãO")); },
         {"select RAZAO_SOCIAL NOME from KADRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa :empresa=double:7"}},
        {"NomeEmpresa(0)", [] { Rotinas::NomeEmpresa(0); }, {}},
        {"LogotipoEmpresa", [] { EXPECT_FALSE(Rotinas::LogotipoEmpresa()); },
         {"SELECT LOGOTIPO FROM KADRO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KADRO.PKG_KADRO.GET_EMPRESA"}},
        {"EmpresaAtual", [] { EXPECT_EQ(Rotinas::EmpresaAtual(), QVariant(12)); },
         {"select KADRO.PKG_KADRO.Get_Empresa EMPRESA from dual"}},
        {"DataHoraServidor",
         [] { EXPECT_EQ(Rotinas::DataHoraServidor(), QDateTime(QDate(2026, 5, 10), QTime(23, 4, 5))); },
         {"SELECT SYSDATE \"Data\" FROM DUAL"}},
        {"ApagaClausulaIn", [] { Rotinas::ApagaClausulaIn(-4); },
         {"DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave :Chave=qlonglong:-4"}},
        {"InsereClausulaIn(int)", [] { Rotinas::InsereClausulaIn(1, 42); },
         {insert.arg("NUMERO ) ") + " :CHAVE=qlonglong:1 :DADOS=QString:42"}},
        {"InsereClausulaIn(double)", [] { Rotinas::InsereClausulaIn(1, 2.5); },
         {insert.arg("NUMERO ) ") + " :CHAVE=qlonglong:1 :DADOS=QString:2,5"}},
        {"InsereClausulaIn(date)", [] { Rotinas::InsereClausulaIn(2, QDate(2026, 2, 8)); },
         {insert.arg("DATA )") + " :CHAVE=qlonglong:2 :DADOS=QString:08/02/2026"}},
        {"InsereClausulaIn(text)", [] { Rotinas::InsereClausulaIn(1, QStringLiteral("d'Ávila")); },
         {insert.arg("CARACTER ) ") + " :CHAVE=qlonglong:1 :DADOS=QString:d'Ávila"}},
        {"InsereClausulaIn(bool)", [] { EXPECT_THROW(Rotinas::InsereClausulaIn(1, true), ui::Error); }, {}},
        {"LeParametrosSessao", [] { EXPECT_EQ(Rotinas::LeParametrosSessao(), QStringLiteral("USER NAME=x\r\n")); },
         {"select * from kadro.kadro_session where name like '*BDE*%' order by n_value",
          "delete kadro.kadro_session where name like '*BDE*%'"}},
    };
    // The values are bound as locale-formatted text: 2.5 becomes "2,5" and the date is day-first.
    // NomeEmpresa(0) and a refused bool send nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        c.call();
        EXPECT_EQ(sent(), expected(c.statements));
    }
}

// The key is case-insensitive, the value is trimmed, and the first LANGUAGE line wins. A
// non-integer, empty or missing value gives 1.
TEST(ModuleRules, LanguageLine)
{
    struct Case {
        QStringList params;
        int language;
    } cases[] = {
        {{"LANGUAGE=3"}, 3},
        {{"language=2"}, 2},
        {{"LANGUAGE= 2 "}, 2},
        {{"LANGUAGE=2", "LANGUAGE=3"}, 2},
        {{"LANGUAGE=2.5"}, 1},
        {{"LANGUAGE="}, 1},
        {{"LANGUAGE=abc"}, 1},
        {{"USER NAME=x"}, 1},
        {{}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(module::languageOf(c.params), c.language) << c.params.join(QLatin1Char('|')).toStdString();
}

// The clocks agree when the gap is at most three hours either way, inclusive; one second more
// disagrees.
TEST(ModuleRules, ClockCheckBoundaryIsThreeHoursEitherWay)
{
    const QDateTime local(QDate(2026, 5, 10), QTime(23, 0, 0));
    struct Case {
        qint64 serverAhead;
        bool agree;
    } cases[] = {
        {0, true},
        {2 * 3600 + 59 * 60, true},     {-(2 * 3600 + 59 * 60), true},
        {3 * 3600, true},               {-3 * 3600, true},
        {3 * 3600 + 1, false},          {-(3 * 3600 + 1), false},
        {3 * 3600 + 60, false},         {-(3 * 3600 + 60), false},
        {5 * 86400, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(module::clocksAgree(local.addSecs(c.serverAhead), local), c.agree) << c.serverAhead;
    // The server's clock has whole seconds, the workstation's milliseconds: they count.
    EXPECT_FALSE(module::clocksAgree(local.addSecs(-3 * 3600), local.addMSecs(1)));
    EXPECT_TRUE(module::clocksAgree(local.addSecs(3 * 3600), local.addMSecs(999)));
}

} // namespace
