#pragma once
// The plug-in as the host sees it: a shared library loaded with dlopen, its entry points
// resolved by name, unloaded when this object goes.
#include "HostHandle.h"

#include <QString>

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    // False with errorString() set when the library or one of its entry points is missing.
    bool load(const QString &path);
    void unload();
    QString errorString() const { return m_error; }

    void dbSync(const KadroHostHandle *handle) const { m_dbSync(0, handle, 0); }
    void openSettlementWindow(bool modal) const { m_exF(0, modal ? 1 : 0); }
    void libExit() const { m_libExit(); }
    // The error that ended the last entry point call; empty after a success.
    QString lastError() const;

private:
    void *m_handle = nullptr;
    KadroDBSyncFn m_dbSync = nullptr;
    KadroExFRAcertoPastaFechamentoViagemFn m_exF = nullptr;
    KadroLibExitFn m_libExit = nullptr;
    KadroLastErrorFn m_lastError = nullptr;
    QString m_error;
};
