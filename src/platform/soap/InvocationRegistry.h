/*
 * Declares the registry's records: an interface entry holding its namespace, encoding, texts,
 * default SOAP action, invoke options and methods, each method holding its parameters. The
 * registry owns the entries and indexes them by the GUID of their interface type. Flags and
 * "Registered" booleans let a reader tell a value set on purpose from one left at its default.
 */
#pragma once

#include "RemotableTypes.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

namespace soap {

// Values for InterfaceEntry::invokeOptions; ioDefault is the value before any registration.
enum IntfInvokeOption : unsigned { ioDefault = 0, ioDocument = 1 };

struct ParamInfoEntry
{
    QString name;
    QString externalName;
    QString options;
    unsigned flags = 0;
};

struct MethodInfoEntry
{
    QString name;
    QString externalName;
    QString options;
    unsigned flags = 0;
    std::vector<ParamInfoEntry> params;

    const ParamInfoEntry *param(const QString &name) const;
};

struct InterfaceEntry
{
    // Points at the type passed to registerInterface; entryFor compares this address, not just the
    // GUID.
    const InterfaceType *type = nullptr;
    QString ns;
    QString wsdlEncoding;
    QString documentation;
    QString externalName;
    QString defaultSoapAction;
    // Set by registerDefaultSoapAction even for an empty action, so it tells apart "not
    // registered" and "registered empty".
    bool defaultSoapActionRegistered = false;
    unsigned invokeOptions = ioDefault;
    // Set by registerInvokeOptions, so a registered ioDefault differs from the untouched one.
    bool invokeOptionsRegistered = false;
    // In registration order, duplicates included.
    std::vector<MethodInfoEntry> methods;

    const MethodInfoEntry *method(const QString &name) const;
    // The SOAP action of one operation: the default pattern with the operation's name put in.
    QString soapAction(const QString &operation) const;
};

// Interfaces, their operations and parameters, as the binding units record them at load. Every
// call locks, so lookups may come from any thread.
class InvocationRegistry
{
public:
    void registerInterface(const InterfaceType &type, const QString &ns, const QString &wsdlEncoding,
                           const QString &documentation = {}, const QString &externalName = {});
    void registerDefaultSoapAction(const InterfaceType &type, const QString &action);
    void registerInvokeOptions(const InterfaceType &type, unsigned options);
    void registerMethodInfo(const InterfaceType &type, const QString &method, const QString &externalName,
                            const QString &options, unsigned flags);
    void registerParamInfo(const InterfaceType &type, const QString &method, const QString &param,
                           const QString &externalName, const QString &options, unsigned flags);

    const InterfaceEntry *find(const QUuid &guid) const;
    const InterfaceEntry *find(const QString &unit, const QString &name) const;
    const std::vector<std::unique_ptr<InterfaceEntry>> &interfaces() const { return m_entries; }
    int callCount() const;

private:
    // Must be called with m_mutex held; throws std::logic_error for an unregistered type.
    InterfaceEntry &entryFor(const InterfaceType &type);

    mutable QMutex m_mutex;

    // Owns the entries in registration order; find by unit and name walks it.
    std::vector<std::unique_ptr<InterfaceEntry>> m_entries;
    // Non-owning index into m_entries, one pointer per registered GUID.
    QHash<QUuid, InterfaceEntry *> m_byGuid;
    // Number of successful register calls, read through callCount().
    int m_calls = 0;
};

} // namespace soap
