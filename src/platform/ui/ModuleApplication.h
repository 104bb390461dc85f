#pragma once
// The module application: the plug-in's own application object inside the host's process. It
// owns the module-wide instances and the windows the entry points create, holds the exception
// hook and the regional settings, and runs user actions through a guard so that no exception
// reaches Qt's event loop.
#include "RegionalSettings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

// sender: the object whose handler failed; error: what escaped it.
using ExceptionHook = std::function<void(QObject *sender, const std::exception &error)>;

class ModuleApplication {
public:
    ModuleApplication();
    ~ModuleApplication();   // destroys what it still owns, in creation order
    ModuleApplication(const ModuleApplication &) = delete;
    ModuleApplication &operator=(const ModuleApplication &) = delete;

    // The module application of this library while it exists, else null.
    static ModuleApplication *current();

    template <typename T>
    T *adopt(std::unique_ptr<T> object)
    {
        T *raw = object.release();
        m_owned.emplace_back(raw);
        return raw;
    }
    // Destroys an owned object now; an object destroyed elsewhere has already left the list.
    void destroy(QObject *object);
    bool owns(const QObject *object) const;

    // The hidden top-level window, created on the first call.
    QWidget *mainWindow();
    bool hasMainWindow() const { return !m_mainWindow.isNull(); }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    RegionalSettings &regionalSettings() { return m_regionalSettings; }
    const RegionalSettings &regionalSettings() const { return m_regionalSettings; }

    void setExceptionHook(ExceptionHook hook) { m_hook = std::move(hook); }
    bool hasExceptionHook() const { return bool(m_hook); }

    // To the hook when there is one, else to the default error box. Never throws.
    void handleException(QObject *sender, const std::exception &error) noexcept;
    // The default error box, also the fallback when the hook itself fails.
    void showDefaultError(const QString &message) noexcept;

private:
    std::vector<QPointer<QObject>> m_owned;
    QPointer<QWidget> m_mainWindow;
    QString m_title;
    RegionalSettings m_regionalSettings;
    ExceptionHook m_hook;
};

// Runs a user action: a silent Abort ends it quietly, any other exception goes to the module
// application's handler. Returns true when the action ran to its end.
bool runGuarded(QObject *sender, const std::function<void()> &action) noexcept;

// Connects a signal to a handler that runs through runGuarded with the sender as its sender.
template <typename Sender, typename Signal>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, QObject *context,
                                       std::function<void()> handler)
{
    return QObject::connect(sender, signal, context,
                            [sender, handler = std::move(handler)] { runGuarded(sender, handler); });
}

} // namespace ui
