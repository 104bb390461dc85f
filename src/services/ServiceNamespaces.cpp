/*
 * Builds the bindings' namespace strings from hosts that can be configured, and expands the
 * catalogue's placeholders with them. fromSettings starts from the default hosts and overrides
 * each only with a non-empty setting. The constructor joins each host to its fixed path, and
 * expand puts the results in place of the placeholders.
 */
#include "ServiceNamespaces.h"

#include <QSettings>

namespace services {

NamespaceHosts NamespaceHosts::fromSettings(QSettings &settings)
{
    NamespaceHosts hosts;
    settings.beginGroup(QStringLiteral("ServiceNamespaces"));
    // Values are trimmed first, so a blank or whitespace-only setting keeps the default and can
    // never clear a host.
    auto read = [&](const char *key, QString &target) {
        const QString value = settings.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            target = value;
    };
    read("ServiceTargetHost", hosts.serviceTarget);
    read("DataContractHost", hosts.dataContract);
    read("SerializationArraysHost", hosts.serializationArrays);
    read("MessageBodyHost", hosts.messageBody);
    read("RavexServiceHost", hosts.ravexService);
    read("SafeTraceServiceHost", hosts.safeTraceService);
    settings.endGroup();
    return hosts;
}

static QString http(const QString &host, const char *path)
{
    return QStringLiteral("http://") + host + QLatin1String(path);
}

ServiceNamespaces::ServiceNamespaces(const NamespaceHosts &hosts)
    : m_serviceTarget(http(hosts.serviceTarget, "/")),
      m_dataContract(http(hosts.dataContract, "/2004/07/")),
      m_serializationArrays(http(hosts.serializationArrays, "/2003/10/Serialization/Arrays")),
      m_messageBody(http(hosts.messageBody, "/Message")),
      m_ravex(http(hosts.ravexService, "/sivirafull/Service.asmx")),
      m_safeTrace(http(hosts.safeTraceService, "/"))
{
}

QString ServiceNamespaces::expand(const QString &text) const
{
    // Text without an opening brace is returned unchanged. Otherwise each known placeholder is
    // replaced wherever it occurs, and unknown braced words stay as written.
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString out = text;
    out.replace(QLatin1String("{ServiceTarget}"), m_serviceTarget);
    out.replace(QLatin1String("{DataContract}"), m_dataContract);
    out.replace(QLatin1String("{SerializationArrays}"), m_serializationArrays);
    out.replace(QLatin1String("{MessageBody}"), m_messageBody);
    out.replace(QLatin1String("{Ravex}"), m_ravex);
    out.replace(QLatin1String("{SafeTrace}"), m_safeTrace);
    return out;
}

} // namespace services
