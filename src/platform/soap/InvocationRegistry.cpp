/*
 * Keeps interface entries that the binding units record, then answers lookups by GUID or by unit
 * and name. registerInterface must come first for a type; each later register call finds that
 * entry through entryFor(), which throws for an unknown type. Parameter infos attach to the most
 * recent method info of the same name, so a method's info must be registered before its
 * parameters. Every public call takes the one mutex, and m_calls counts only the registrations
 * that succeed.
 */
#include "InvocationRegistry.h"

#include <stdexcept>

namespace soap {

// Linear search; with duplicate names the first one registered wins.
const ParamInfoEntry *MethodInfoEntry::param(const QString &paramName) const
{
    for (const auto &p : params) {
        if (p.name == paramName)
            return &p;
    }
    return nullptr;
}

const MethodInfoEntry *InterfaceEntry::method(const QString &methodName) const
{
    for (const auto &m : methods) {
        if (m.name == methodName)
            return &m;
    }
    return nullptr;
}

// Works on a copy; e.g. the pattern "urn:x#%operationName%" with "Get" gives "urn:x#Get". With no
// default registered the pattern is empty, so the result is empty.
QString InterfaceEntry::soapAction(const QString &operation) const
{
    QString action = defaultSoapAction;
    return action.replace(QStringLiteral("%operationName%"), operation);
}

// Callers already hold m_mutex. A registered GUID is not enough: the entry must point to this very
// type object, so another type object carrying the same GUID is refused.
InterfaceEntry &InvocationRegistry::entryFor(const InterfaceType &type)
{
    auto it = m_byGuid.find(type.guid());
    if (it == m_byGuid.end() || it.value()->type != &type)
        throw std::logic_error(("interface not registered: " + type.name()).toStdString());
    return *it.value();
}

void InvocationRegistry::registerInterface(const InterfaceType &type, const QString &ns, const QString &wsdlEncoding,
                                           const QString &documentation, const QString &externalName)
{
    QMutexLocker lock(&m_mutex);
    // A second registration of a GUID throws before anything changes, leaving the first entry
    // untouched.
    if (m_byGuid.contains(type.guid()))
        throw std::logic_error(("interface registered twice: " + type.name()).toStdString());
    auto entry = std::make_unique<InterfaceEntry>();
    entry->type = &type;
    entry->ns = ns;
    entry->wsdlEncoding = wsdlEncoding;
    entry->documentation = documentation;
    entry->externalName = externalName;
    // The hash keeps a raw pointer while m_entries owns the entry; the unique_ptr keeps that
    // address fixed as the vector grows.
    m_byGuid.insert(type.guid(), entry.get());
    m_entries.push_back(std::move(entry));
    // Reached only when nothing threw, so callCount() counts completed registrations.
    ++m_calls;
}

void InvocationRegistry::registerDefaultSoapAction(const InterfaceType &type, const QString &action)
{
    QMutexLocker lock(&m_mutex);
    InterfaceEntry &entry = entryFor(type);
    entry.defaultSoapAction = action;
    entry.defaultSoapActionRegistered = true;
    ++m_calls;
}

void InvocationRegistry::registerInvokeOptions(const InterfaceType &type, unsigned options)
{
    QMutexLocker lock(&m_mutex);
    InterfaceEntry &entry = entryFor(type);
    entry.invokeOptions = options;
    entry.invokeOptionsRegistered = true;
    ++m_calls;
}

void InvocationRegistry::registerMethodInfo(const InterfaceType &type, const QString &method,
                                            const QString &externalName, const QString &options, unsigned flags)
{
    QMutexLocker lock(&m_mutex);
    // Appended even when a method of that name exists; method() then returns the first of them.
    entryFor(type).methods.push_back({method, externalName, options, flags, {}});
    ++m_calls;
}

void InvocationRegistry::registerParamInfo(const InterfaceType &type, const QString &method, const QString &param,
                                           const QString &externalName, const QString &options, unsigned flags)
{
    QMutexLocker lock(&m_mutex);
    InterfaceEntry &entry = entryFor(type);
    // Parameter infos follow their method's info; look from the latest method backwards.
    for (auto it = entry.methods.rbegin(); it != entry.methods.rend(); ++it) {
        if (it->name == method) {
            it->params.push_back({param, externalName, options, flags});
            // Counted only on success; a parameter whose method is unknown throws below and
            // changes no count.
            ++m_calls;
            return;
        }
    }
    throw std::logic_error(("parameter info before its method info: " + method).toStdString());
}

const InterfaceEntry *InvocationRegistry::find(const QUuid &guid) const
{
    QMutexLocker lock(&m_mutex);
    return m_byGuid.value(guid, nullptr);
}

const InterfaceEntry *InvocationRegistry::find(const QString &unit, const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // Checked in registration order, so the first interface with that unit and name is returned.
    for (const auto &entry : m_entries) {
        if (entry->type->unit() == unit && entry->type->name() == name)
            return entry.get();
    }
    return nullptr;
}

} // namespace soap

namespace soap {

int InvocationRegistry::callCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

} // namespace soap
