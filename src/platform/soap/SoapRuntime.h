#pragma once

#include "InvocationRegistry.h"
#include "RemotableTypes.h"
#include "TypeRegistry.h"

#include <QHash>

#include <memory>
#include <vector>

namespace soap {

// The SOAP run time of one loaded module: the two registries and the binding units whose
// types they point at. Whoever loads the module owns it; nothing here is process-wide.
class SoapRuntime
{
public:
    InvocationRegistry &invocation() { return m_invocation; }
    const InvocationRegistry &invocation() const { return m_invocation; }
    TypeRegistry &types() { return m_types; }
    const TypeRegistry &types() const { return m_types; }

    Unit &adoptUnit(std::unique_ptr<Unit> unit);
    const Unit *unit(const QString &name) const;

    // Initialization counters of the binding units: enter returns true only the first time,
    // leave steps back. Registrations stay until the run time itself goes.
    bool enterInitialization(const QString &unit);
    void leaveInitialization(const QString &unit);
    int initializationCount(const QString &unit) const { return m_initCounters.value(unit); }

private:
    InvocationRegistry m_invocation;
    TypeRegistry m_types;
    std::vector<std::unique_ptr<Unit>> m_units;
    QHash<QString, int> m_initCounters;
};

} // namespace soap
