/*
 * Builds the data module and wires Database1 for its connections. The constructor names its
 * components, gives Database1 its stored parameters, a hook for each new connection and an
 * after-connect handler, then loads the localiser's file. After each connection,
 * Database1AfterConnect sets up the session: the installation's role, the language settings, and
 * the company read back from the DEFAULT COMPANY parameter. SetEmpresa later changes only the
 * company.
 */
#include "U_Datamodule_Library.h"

#include "InstallationSettings.h"
#include "SessionSetUp.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/ModuleApplication.h"
#include "server/Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library *DataModule_Library = nullptr;

namespace {

// Reads DEFAULT COMPANY through the application's regional number format. It falls back to 1 when
// there is no application or the text is not a number, so the stored value "1" and an unparsable
// value both give 1.
double defaultCompany(const db::Database &database)
{
    double company = 1;
    const auto *app = ui::ModuleApplication::current();
    const QString text = database.paramValue(QStringLiteral("DEFAULT COMPANY"));
    // The reassignment keeps 1 even if textToNumber wrote to company before it failed.
    if (!app || !app->regionalSettings().textToNumber(text, &company))
        company = 1;
    return company;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent)
    , siLangDispatcher_Main(new ui::LanguageDispatcher({QStringLiteral(":/i18n/fechamento_viagem")}, this))
    , Database1(new db::Database(this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setParams(storedParams());
    // Runs for each new connection; only a QSQLITE connection is passed to kadro::server::install,
    // and other drivers are left as they are.
    Database1->setConnectionSetup([](QSqlDatabase &connection) {
        if (connection.driverName() == QLatin1String("QSQLITE"))
            kadro::server::install(connection);
    });
    Database1->setAfterConnect([this](db::Database &sender) { Database1AfterConnect(sender); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

// Reads the installation settings on every call, so a changed driver, database, server, user or
// password shows up in the next list; DEFAULT COMPANY=1 here is what defaultCompany reads after
// connecting.
QStringList TDataModule_Library::storedParams()
{
    const InstallationSettings settings = InstallationSettings::read();
    return {
        QStringLiteral("DRIVER=") + settings.driver,
        QStringLiteral("DATABASE NAME=") + settings.databaseName,
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// Does nothing when the file beside the executable is missing. A load that throws std::exception
// is shown as an error when an application exists, and is dropped otherwise.
void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return;
    try {
        cxLocalizer.loadFile(path, 1);
    } catch (const std::exception &error) {
        if (auto *app = ui::ModuleApplication::current())
            app->showDefaultError(QString::fromUtf8(error.what()));
    }
}

// The company comes from the sender's parameters, but the session set up is always that of
// Database1, with the role statement taken from freshly read installation settings.
void TDataModule_Library::Database1AfterConnect(db::Database &Sender)
{
    setUpSession(*Database1, InstallationSettings::read(), defaultCompany(Sender));
}

// Runs only the company call, so the role and language settings made at connection stay as they
// were.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    setSessionCompany(*Database1, codigo_empresa);
}
