/*
 * Loads the plug-in with dlopen and resolves three required entry points plus an optional
 * error-reporting one. A failed load leaves nothing loaded and keeps the first error for
 * errorString.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const QString &path)
{
    unload();
    // RTLD_NOW resolves every undefined symbol at load time, so a library with unresolved
    // references fails here rather than at a later call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QStringLiteral("cannot load the plug-in %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // Records only the first missing entry point; later misses keep that message.
    auto resolve = [this, &path](const char *name) {
        void *symbol = dlsym(m_handle, name);
        if (!symbol && m_error.isEmpty())
            m_error = QStringLiteral("the plug-in %1 has no entry point %2").arg(path, QLatin1String(name));
        return symbol;
    };
    m_error.clear();
    m_dbSync = reinterpret_cast<KadroDBSyncFn>(resolve("DBSync"));
    m_exF = reinterpret_cast<KadroExFRAcertoPastaFechamentoViagemFn>(resolve("Ex_F_RAcertoPastaFechamentoViagem"));
    m_libExit = reinterpret_cast<KadroLibExitFn>(resolve("LibExit"));
    const QString missing = m_error;
    // KadroLastError may be absent, in which case lastError returns an empty string.
    m_lastError = reinterpret_cast<KadroLastErrorFn>(dlsym(m_handle, "KadroLastError"));   // optional
    // Any missing required entry point unloads the library, so no half-resolved set of pointers is
    // kept.
    if (!missing.isEmpty()) {
        unload();
        m_error = missing;
        return false;
    }
    return true;
}

void PluginLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_dbSync = nullptr;
    m_exF = nullptr;
    m_libExit = nullptr;
    m_lastError = nullptr;
}

QString PluginLibrary::lastError() const
{
    return m_lastError ? QString::fromUtf8(m_lastError()) : QString();
}
