#include "SoapRuntime.h"

namespace soap {

Unit &SoapRuntime::adoptUnit(std::unique_ptr<Unit> unit)
{
    m_units.push_back(std::move(unit));
    return *m_units.back();
}

const Unit *SoapRuntime::unit(const QString &name) const
{
    for (const auto &u : m_units) {
        if (u->name() == name)
            return u.get();
    }
    return nullptr;
}

bool SoapRuntime::enterInitialization(const QString &unit)
{
    // A unit already adopted was registered by an earlier load of this run time.
    return ++m_initCounters[unit] == 1 && !this->unit(unit);
}

void SoapRuntime::leaveInitialization(const QString &unit)
{
    auto it = m_initCounters.find(unit);
    if (it != m_initCounters.end() && it.value() > 0)
        --it.value();
}

} // namespace soap
