#pragma once
// The module's life inside the host: start-up at load, the work of the three entry points, and
// the release before unload. Errors leave these functions as exceptions; the exported entry
// points turn them into reports (Exports.cpp).
#include "HostHandle.h"

#include <QDateTime>

namespace soap { class SoapRuntime; }

namespace module {

// Creates the module application and the module-wide instances. Nothing touches the database.
void startUp();
bool isStarted();
// The SOAP run time with the service bindings registered at load; null when not started.
soap::SoapRuntime *soapRuntime();

void dbSync(const KadroHostHandle *handle);
void openSettlementWindow(bool modal);
// Destroys the module-wide instances in creation order, clearing each variable first.
void libExit();
// What is still alive at unload (windows of non-modal calls, or everything without LibExit).
void unload();

// Reports an error of an entry point: to the exception hook when installed, else to the
// module application's default error box.
void reportError(const std::exception &error) noexcept;

// The clock check of the modal window: more than three hours apart, either way, refuses;
// exactly three hours passes. The workstation's milliseconds count.
bool clocksAgree(const QDateTime &server, const QDateTime &local);

// The whole number of the LANGUAGE line of a "name=value" list; 1 where there is none.
int languageOf(const QStringList &params);

} // namespace module
