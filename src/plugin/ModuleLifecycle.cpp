/*
 * Holds the module application and the SOAP run time in function-local statics and drives them
 * through the host's calls. startUp at load registers the service bindings and creates the
 * module-wide instances; dbSync attaches the data module's database to the host connection and
 * applies the session parameters and language. openSettlementWindow shows the settlement window,
 * libExit releases the instances, and unload tears down what is left. Entry points that need the
 * application go through requireApplication, so a host without a QApplication gets an error
 * instead of a null access.
 */
#include "ModuleLifecycle.h"

#include "Rotinas.h"
#include "U_Datamodule_Library.h"

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"
#include "C_PesquisaGlobal5Report.h"
#include "U_Erro.h"
#include "U_RAcertoPastaFechamentoViagem.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/Abort.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModuleApplication.h"

#include "server/ServerSettings.h"
#include "ServiceBindings.h"

#include <QApplication>
#include <QSettings>

#include <cstring>
#include <memory>

namespace module {
namespace {

std::unique_ptr<ui::ModuleApplication> &application()
{
    static std::unique_ptr<ui::ModuleApplication> instance;
    return instance;
}

std::unique_ptr<soap::SoapRuntime> &soapRuntimeInstance()
{
    static std::unique_ptr<soap::SoapRuntime> instance;
    return instance;
}

// The service bindings' unit initializations, which run before the module's own start-up.
void registerServiceBindings()
{
    // The namespace hosts come from the server settings file, read before the application exists.
    QSettings settings(kadro::server::ServerSettings::defaultFilePath(), QSettings::IniFormat);
    const services::ServiceNamespaces namespaces(services::NamespaceHosts::fromSettings(settings));
    soapRuntimeInstance() = std::make_unique<soap::SoapRuntime>();
    services::registerAll(*soapRuntimeInstance(), namespaces);
}

ui::ModuleApplication &requireApplication()
{
    if (!application())
        throw ui::Error(QStringLiteral("The module was not started: the host has no QApplication"));
    return *application();
}

template <typename T>
void create(T *&variable)
{
    // The application owns the instance; the global variable only points at it.
    variable = application()->adopt(std::make_unique<T>());
}

template <typename T>
void release(T *&variable)
{
    T *instance = variable;
    // The variable is cleared before destruction, so code running meanwhile sees null rather than
    // a dying object.
    variable = nullptr;
    application()->destroy(instance);
}

QString hostConnectionName(const KadroHostHandle *handle)
{
    // The name must be NUL-terminated within its 120 bytes, and magic and version must match the
    // header's values.
    if (!handle || handle->magic != KADRO_HOST_HANDLE_MAGIC
        || handle->version != KADRO_HOST_HANDLE_VERSION
        || !std::memchr(handle->connectionName, 0, sizeof handle->connectionName))
        throw db::DatabaseError(QStringLiteral("Invalid database handle"));
    return QString::fromUtf8(handle->connectionName);
}

QDateTime wallClock(const QDateTime &value)
{
    // The reading as shown on each machine, without time zone or daylight saving shifts.
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

} // namespace

void startUp()
{
    // A second call does nothing, and a host with only a QCoreApplication gets no module; later
    // entry points then fail in requireApplication.
    if (application() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    registerServiceBindings();
    application() = std::make_unique<ui::ModuleApplication>();
    application()->setTitle(QStringLiteral("Demonstrativo Fechamento Viagem"));
    create(F_PesquisaGlobal);
    create(F_PesquisaGlobal2);
    create(F_PesquisaGlobal5);
    create(F_PesquisaGlobal5Report);
    create(F_Erro);
    create(DataModule_Library);
    application()->regionalSettings().setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

bool isStarted()
{
    return bool(application());
}

soap::SoapRuntime *soapRuntime()
{
    return soapRuntimeInstance().get();
}

int languageOf(const QStringList &params)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Example: "language=2" gives 2, "LANGUAGE=x" gives 1, and "LANGUAGE =3" is skipped
        // because its name keeps the space; only the first LANGUAGE line counts.
        if (eq < 0 || line.left(eq).compare(QLatin1String("LANGUAGE"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int language = line.mid(eq + 1).trimmed().toInt(&ok);
        return ok ? language : 1;
    }
    return 1;
}

void dbSync(const KadroHostHandle *handle)
{
    ui::ModuleApplication &app = requireApplication();
    app.mainWindow();
    // The hook is installed before the data module check, so that check's error is reported
    // through it too.
    app.setExceptionHook([&app](QObject *sender, const std::exception &error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
        else   // released by LibExit: the error is still shown
            app.showDefaultError(QString::fromUtf8(error.what()));
    });
    if (!DataModule_Library)   // called after LibExit
        throw ui::Error(QStringLiteral("The module has been released"));
    db::Database &database = *DataModule_Library->Database1;
    // The session parameters are read, and deleted, on the host connection first, then passed to
    // setParams before the final attach.
    database.close();
    const QString connectionName = hostConnectionName(handle);
    database.attach(connectionName);
    const QString handedOver = Rotinas::LeParametrosSessao();
    database.detach();
    const QStringList params = handedOver.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    database.setParams(params);
    database.attach(connectionName);
    // Numbers outside 1..3 fall back to Portuguese in the dispatcher.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageOf(params));
}

bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    // Example: server 10:00 and local 13:00 are exactly three hours apart and pass; local
    // 13:00:00.001 is refused.
    const qint64 apart = wallClock(server).msecsTo(wallClock(local));
    constexpr qint64 threeHours = 3 * 60 * 60 * 1000;   // 0.125 day
    return apart >= -threeHours && apart <= threeHours;
}

void openSettlementWindow(bool modal)
{
    ui::ModuleApplication &app = requireApplication();
    // Adopting the window lets unload destroy a non-modal window still open.
    auto *window = app.adopt(std::make_unique<TF_RAcertoPastaFechamentoViagem>());
    F_RAcertoPastaFechamentoViagem = window;
    if (!modal) {
        window->show();
        return;
    }
    const QDateTime server = Rotinas::DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!clocksAgree(server, local)) {
        // A refused window is destroyed before the warning, so it is never shown.
        app.destroy(window);
        ui::showWarning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
    app.destroy(window);
}

void libExit()
{
    // Nothing to release when startUp never created the application.
    if (!application())
        return;
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
}

void unload()
{
    if (!application())
        return;
    // Without a running Qt application the widgets cannot be destroyed safely; the process
    // is ending then anyway.
    if (!QCoreApplication::instance()) {
        (void)application().release();
        (void)soapRuntimeInstance().release();
        return;
    }
    libExit();
    application().reset();
    // The bindings are finalized only after the application and its windows are gone.
    if (soapRuntimeInstance())
        services::finalizeAll(*soapRuntimeInstance());
    soapRuntimeInstance().reset();
}

void reportError(const std::exception &error) noexcept
{
    if (auto &app = application())
        app->handleException(nullptr, error);
}

} // namespace module
