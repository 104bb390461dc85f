#pragma once

#include "ServiceNamespaces.h"

#include <SoapRuntime.h>

#include <QByteArray>
#include <QString>

namespace services {

// Declares one binding unit from its catalogue data and makes its registration calls, in order:
// interfaces (with default action and invoke options), operation and parameter infos, then the
// data types as the unit declares them.
class BindingUnitLoader
{
public:
    BindingUnitLoader(soap::SoapRuntime &runtime, const ServiceNamespaces &namespaces)
        : m_runtime(runtime), m_namespaces(namespaces)
    {
    }

    // Throws std::runtime_error when the data is not a well-formed catalogue.
    const soap::Unit &load(const QByteArray &catalogueJson);

private:
    soap::SoapRuntime &m_runtime;
    const ServiceNamespaces &m_namespaces;
};

// The catalogue data compiled into the library for a binding unit.
QByteArray catalogueData(const QString &unit);

} // namespace services
