#pragma once

#include <QString>

class QSettings;

namespace services {

// Host parts of the HTTP namespaces of the bindings. Paths are fixed by the services; the hosts
// are configuration, with the values the published services use by default.
struct NamespaceHosts
{
    QString serviceTarget = QStringLiteral("tempuri.org");
    QString dataContract = QStringLiteral("schemas.datacontract.org");
    QString serializationArrays = QStringLiteral("schemas.microsoft.com");
    QString messageBody = QStringLiteral("schemas.microsoft.com");
    QString ravexService = QStringLiteral("localhost");
    QString safeTraceService = QStringLiteral("tempuri.org");

    // Keys of the group "ServiceNamespaces": ServiceTargetHost, DataContractHost,
    // SerializationArraysHost, MessageBodyHost, RavexServiceHost, SafeTraceServiceHost.
    static NamespaceHosts fromSettings(QSettings &settings);
};

// The namespace constants of the bindings, and the expansion of the catalogue's references to them.
class ServiceNamespaces
{
public:
    explicit ServiceNamespaces(const NamespaceHosts &hosts = {});

    const QString &serviceTargetNamespace() const { return m_serviceTarget; }
    const QString &dataContractNamespaceBase() const { return m_dataContract; }
    const QString &serializationArraysNamespace() const { return m_serializationArrays; }
    const QString &messageBodyNamespace() const { return m_messageBody; }
    const QString &ravexServiceNamespace() const { return m_ravex; }
    const QString &safeTraceServiceNamespace() const { return m_safeTrace; }
    QString dataContract(const QString &clrNamespace) const { return m_dataContract + clrNamespace; }

    // Replaces every {ServiceTarget}, {DataContract}, {SerializationArrays}, {MessageBody},
    // {Ravex} and {SafeTrace} reference in a catalogue text.
    QString expand(const QString &text) const;

private:
    QString m_serviceTarget;
    QString m_dataContract;
    QString m_serializationArrays;
    QString m_messageBody;
    QString m_ravex;
    QString m_safeTrace;
};

} // namespace services
