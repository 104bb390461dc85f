// kadro-host open: the host's part of a session with the plug-in. Opens the database, sets the
// session up, leaves the hand-over rows, loads the plug-in and calls its entry points in order.
#include "../Commands.h"

#include <QTextStream>

#ifdef KADRO_HOST_WITH_PLUGIN

#include "HostSession.h"
#include "PluginLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {

// Prefers a library placed next to the executable and falls back to the build-time
// KADRO_PLUGIN_PATH.
QString defaultPluginPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libfechamento_viagem.so"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral(KADRO_PLUGIN_PATH);
}

// An active modal widget is taken first, since a window opened modally is that widget. Otherwise
// it looks for a visible top-level widget with the settlement window's object name.
QWidget *settlementWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("F_RAcertoPastaFechamentoViagem"))
            return w;
    }
    return nullptr;
}

// Grabs the first window that shows (after it has painted) into a PNG file and closes it.
void screenshotFirstWindow(const QString &file, QTimer &timer)
{
    // Runs on each 50 ms tick, and ticks before any window is found do not count. The grab happens
    // on the tenth tick that finds one, about half a second after it appears. The timer fires only
    // while an event loop runs, and it is captured by reference because it lives in runOpen until
    // that returns.
    QObject::connect(&timer, &QTimer::timeout, [&timer, file, shownTicks = 0]() mutable {
        QWidget *window = settlementWindow();
        if (!window)
            return;
        if (++shownTicks < 10)   // let it lay out and paint
            return;
        timer.stop();
        if (!window->grab().save(file))
            QTextStream(stderr) << "kadro-host: cannot write " << file << "\n";
        window->close();
    });
    timer.start(50);
}

} // namespace

int host::runOpen(const QStringList &args)
{
    // QApplication keeps a reference to argc and to the argv array, so both are locals that
    // outlive app. The real arguments are parsed below, not by Qt.
    int argc = 1;
    char name[] = "kadro-host";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the settlement window of the plug-in."));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Embedded database file."), QStringLiteral("PATH"));
    const QCommandLineOption driverOption(QStringLiteral("driver"), QStringLiteral("Qt SQL driver of a real server."), QStringLiteral("NAME"));
    const QCommandLineOption databaseOption(QStringLiteral("database"), QStringLiteral("Database name on that server."), QStringLiteral("NAME"));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Server host name."), QStringLiteral("HOST"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("USER"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Password (prefer the settings file)."), QStringLiteral("PASSWORD"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Current company code."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption nonModalOption(QStringLiteral("non-modal"), QStringLiteral("Open the window non-modally."));
    const QCommandLineOption pluginOption(QStringLiteral("plugin"), QStringLiteral("Path of the plug-in library."), QStringLiteral("PATH"));
    const QCommandLineOption clockOption(QStringLiteral("server-clock-offset"), QStringLiteral("Embedded server: its clock ahead of this one, in seconds."), QStringLiteral("SECONDS"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"), QStringLiteral("Save the window as a PNG file once shown, then close it."), QStringLiteral("FILE"));
    parser.addOptions({dbOption, driverOption, databaseOption, hostOption, userOption, passwordOption,
                       languageOption, companyOption, nonModalOption, pluginOption, clockOption, screenshotOption});
    parser.addHelpOption();
    // The parser treats the first element as the program name, so that name is prepended to the
    // subcommand's arguments.
    if (!parser.parse(QStringList{QStringLiteral("kadro-host")} + args)) {
        QTextStream(stderr) << "kadro-host: " << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }

    HostConnectionOptions options;
    options.dbPath = parser.value(dbOption);
    options.driver = parser.value(driverOption);
    options.databaseName = parser.value(databaseOption);
    options.hostName = parser.value(hostOption);
    options.userName = parser.value(userOption);
    options.password = parser.value(passwordOption);
    bool ok = false;
    // A non-numeric --company such as "abc" stops with exit code 2 before any connection is made.
    options.company = parser.value(companyOption).toDouble(&ok);
    if (!ok) {
        QTextStream(stderr) << "kadro-host: --company takes a number\n";
        return 2;
    }
    // Only that the value is an integer is checked here.
    const int language = parser.value(languageOption).toInt(&ok);
    if (!ok) {
        QTextStream(stderr) << "kadro-host: --language takes 1, 2 or 3\n";
        return 2;
    }
    if (parser.isSet(clockOption))
        options.serverClockOffset = parser.value(clockOption).toLongLong();

    // Exit codes are 2 for bad arguments, 1 for a database or plug-in call failure, 3 when the
    // plug-in cannot be loaded, and 0 for success.
    HostSession session;
    try {
        session.open(options);
    } catch (const std::exception &error) {
        QTextStream(stderr) << "kadro-host: " << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }

    // The plug-in first: hand-over rows that no plug-in takes would reach the next session.
    PluginLibrary plugin;
    if (!plugin.load(parser.isSet(pluginOption) ? parser.value(pluginOption) : defaultPluginPath())) {
        QTextStream(stderr) << "kadro-host: " << plugin.errorString() << "\n";
        return 3;
    }
    // After a failed hand-over, the loaded plug-in still gets libExit before returning.
    try {
        session.writeHandOver(session.handOverParameters(language));
    } catch (const std::exception &error) {
        QTextStream(stderr) << "kadro-host: " << QString::fromUtf8(error.what()) << "\n";
        plugin.libExit();
        return 1;
    }

    // Declared before any plug-in call, so it exists for as long as the window can be shown.
    QTimer screenshotTimer;
    if (parser.isSet(screenshotOption))
        screenshotFirstWindow(parser.value(screenshotOption), screenshotTimer);

    int status = 0;
    // The entry points report failure only through lastError, so it is read after each call. The
    // window is opened only when dbSync left no error.
    plugin.dbSync(session.handle());
    QString error = plugin.lastError();
    if (error.isEmpty()) {
        plugin.openSettlementWindow(!parser.isSet(nonModalOption));
        error = plugin.lastError();
        // A modal window returns from openSettlementWindow when it closes. A non-modal one needs
        // the application's event loop, which runs here until the application quits.
        if (error.isEmpty() && parser.isSet(nonModalOption))
            QApplication::exec();
    }
    if (!error.isEmpty()) {
        QTextStream(stderr) << "kadro-host: " << error << "\n";
        status = 1;
    }
    // libExit runs whenever the plug-in was loaded, even after an error, and always before the
    // library is unloaded.
    plugin.libExit();
    plugin.unload();
    return status;
}

#else

// Without the plug-in build option, the subcommand only reports this and exits with code 2.
int host::runOpen(const QStringList &)
{
    QTextStream(stderr) << "kadro-host: built without the plug-in\n";
    return 2;
}

#endif
