#pragma once

#include "ServiceNamespaces.h"

#include <SoapRuntime.h>

#include <QStringList>

namespace services {

// The binding units in the order their initializations run at load: the tracking, tracing and
// postal-code units first, the four cargo-family units last.
const QStringList &bindingUnits();

// The initialization of every binding unit: registers each unit's interfaces and types once per
// run time, however often it is entered. Call it once when the library loads, before start-up.
void registerAll(soap::SoapRuntime &runtime, const ServiceNamespaces &namespaces = ServiceNamespaces());
// The finalization: only steps the counters back; registrations stay with the run time.
void finalizeAll(soap::SoapRuntime &runtime);

// One unit's initialization on its own (the same counter as registerAll).
void registerUnit(soap::SoapRuntime &runtime, const QString &unit,
                  const ServiceNamespaces &namespaces = ServiceNamespaces());

} // namespace services
