/*
 * Runs every listed unit's initialization in list order and its finalization in reverse. Each unit
 * is guarded by the run time's counter: registerUnit loads the catalogue only when
 * enterInitialization returns true, and does nothing otherwise.
 */
#include "ServiceBindings.h"

#include "BindingUnitLoader.h"

namespace services {

const QStringList &bindingUnits()
{
    static const QStringList units = {
        QStringLiteral("WSIntegracaoRavex"), QStringLiteral("WSIntegracaoSafeTrace"), QStringLiteral("WS_CEP"),
        QStringLiteral("WSCTe"),             QStringLiteral("WSMDFe"),                QStringLiteral("WSNFe"),
        QStringLiteral("WSCargas"),
    };
    return units;
}

void registerUnit(soap::SoapRuntime &runtime, const QString &unit, const ServiceNamespaces &namespaces)
{
    if (!runtime.enterInitialization(unit))
        return;
    BindingUnitLoader(runtime, namespaces).load(catalogueData(unit));
}

void registerAll(soap::SoapRuntime &runtime, const ServiceNamespaces &namespaces)
{
    for (const QString &unit : bindingUnits())
        registerUnit(runtime, unit, namespaces);
}

void finalizeAll(soap::SoapRuntime &runtime)
{
    const QStringList &units = bindingUnits();
    // Walks the list backwards, mirroring the order registerAll entered the units.
    for (auto it = units.crbegin(); it != units.crend(); ++it)
        runtime.leaveInitialization(*it);
}

} // namespace services
