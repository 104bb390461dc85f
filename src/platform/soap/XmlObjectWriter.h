#pragma once

#include "RemotableObject.h"
#include "TypeRegistry.h"

#include <QXmlStreamWriter>

namespace soap {

// Writes a remotable object as document-style XML: optional members only once specified, nil for
// empty nillable members, enumerations by name, array items under their registered item names.
class XmlObjectWriter
{
public:
    explicit XmlObjectWriter(const TypeRegistry &types) : m_types(types) {}

    // The element defaults to the class's XML type name in its namespace. Throws std::invalid_argument
    // when a text holds characters that XML cannot carry.
    void write(QXmlStreamWriter &xml, const RemotableObject &object, const QString &elementName = {},
               const QString &elementNs = {}) const;
    QString toXml(const RemotableObject &object, const QString &elementName = {}, const QString &elementNs = {}) const;

private:
    void writeMembers(QXmlStreamWriter &xml, const RemotableObject &object) const;
    void writeMember(QXmlStreamWriter &xml, const RemotableObject &object, const QString &ns, int index) const;
    void writeObjectElement(QXmlStreamWriter &xml, const Remotable &object, const QString &ns, const QString &name) const;
    void writeValueArray(QXmlStreamWriter &xml, const ValueArray &array, const ArrayType *type,
                         const QString &itemName) const;
    QString classNamespace(const RemotableClass &cls) const;
    QString arrayNamespace(const ArrayType *type, const QString &fallback) const;

    const TypeRegistry &m_types;
};

QString xmlText(const QVariant &value, MemberKind kind, const EnumType *enumType);

} // namespace soap
