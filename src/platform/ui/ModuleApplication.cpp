/*
 * Keeps the one current module application in a file-level pointer, set by the constructor and
 * cleared by its destructor, and tracks owned objects through QPointer so an object deleted
 * elsewhere reads as null. Errors from guarded actions flow from runGuarded to handleException and
 * then to the exception hook or the default error box; nothing thrown on that path leaves these
 * functions.
 */
#include "ModuleApplication.h"

#include "Abort.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace ui {
namespace {
ModuleApplication *g_current = nullptr;
}

ModuleApplication::ModuleApplication()
{
    g_current = this;
}

ModuleApplication::~ModuleApplication()
{
    // QPointer gives null for an object already deleted elsewhere, and deleting null does nothing;
    // the main window goes after the owned objects.
    for (auto &object : m_owned)
        delete object.data();
    m_owned.clear();
    delete m_mainWindow.data();
    // Cleared only when still this instance, so a newer application stays current.
    if (g_current == this)
        g_current = nullptr;
}

ModuleApplication *ModuleApplication::current()
{
    return g_current;
}

void ModuleApplication::destroy(QObject *object)
{
    if (!object)
        return;
    const auto it = std::find_if(m_owned.begin(), m_owned.end(),
                                 [object](const QPointer<QObject> &p) { return p.data() == object; });
    // An object not in the list is left alone, not deleted.
    if (it == m_owned.end())
        return;
    m_owned.erase(it);
    delete object;
}

bool ModuleApplication::owns(const QObject *object) const
{
    return object && std::any_of(m_owned.begin(), m_owned.end(),
                                 [object](const QPointer<QObject> &p) { return p.data() == object; });
}

QWidget *ModuleApplication::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new QWidget;
        m_mainWindow->setObjectName(QStringLiteral("ModuleApplicationWindow"));
        m_mainWindow->setWindowTitle(m_title);
    }
    return m_mainWindow;
}

void ModuleApplication::handleException(QObject *sender, const std::exception &error) noexcept
{
    if (dynamic_cast<const Abort *>(&error))
        return;
    if (!m_hook) {
        showDefaultError(QString::fromUtf8(error.what()));
        return;
    }
    try {
        m_hook(sender, error);
    } catch (const std::exception &hookError) {
        // The hook could not report the error (e.g. the connection is gone): show both texts.
        showDefaultError(QString::fromUtf8(error.what()) + QLatin1Char('\n')
                         + QString::fromUtf8(hookError.what()));
    } catch (...) {
        showDefaultError(QString::fromUtf8(error.what()));
    }
}

void ModuleApplication::showDefaultError(const QString &message) noexcept
{
    try {
        // Without a QApplication no box can be shown, so the message is dropped; exceptions from
        // showing it are swallowed to keep noexcept.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            showError(message);
    } catch (...) {
    }
}

bool runGuarded(QObject *sender, const std::function<void()> &action) noexcept
{
    try {
        action();
        return true;
    } catch (const Abort &) {
    } catch (const std::exception &error) {
        if (auto *app = ModuleApplication::current())
            app->handleException(sender, error);
    } catch (...) {
        if (auto *app = ModuleApplication::current())
            app->showDefaultError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace ui
