/*
 * Serializes remotable objects to XML through a QXmlStreamWriter, taking namespaces and item names
 * from the type registry. write opens the outer element and declares the xsi and default
 * namespaces. writeMembers walks the class's members in schema order, and writeMember dispatches
 * on each member's kind. Nested objects recurse through writeObjectElement, arrays become a
 * wrapper with one element per item, byte arrays become a single base64 text, and XML documents
 * are replayed token by token. Every class reached must be registered, or a logic_error is thrown.
 */
#include "XmlObjectWriter.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <stdexcept>

namespace soap {

namespace {

const QString xsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Writes an empty element carrying xsi:nil="true"; the xsi prefix comes from the declaration write
// puts on the outer element.
void writeNil(QXmlStreamWriter &xml, const QString &ns, const QString &name)
{
    xml.writeStartElement(ns, name);
    xml.writeAttribute(xsiNs, QStringLiteral("nil"), QStringLiteral("true"));
    xml.writeEndElement();
}

// Copies a whole document into the output with its own prefixes, so an embedded schema keeps its markup.
void copyDocument(QXmlStreamWriter &xml, const XmlDocument &document)
{
    // Replays the stored text token by token with a fresh reader; document start and end, DTD and
    // entity tokens fall to the default branch and are dropped.
    QXmlStreamReader reader(document.text());
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            for (const QXmlStreamNamespaceDeclaration &decl : reader.namespaceDeclarations()) {
                if (decl.prefix().isEmpty())
                    xml.writeDefaultNamespace(decl.namespaceUri().toString());
                else
                    xml.writeNamespace(decl.namespaceUri().toString(), decl.prefix().toString());
            }
            xml.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            xml.writeAttributes(reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            xml.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                xml.writeCDATA(reader.text().toString());
            else
                xml.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            xml.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            xml.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                           reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    // Checked only after the loop, so the tokens read before the error have already been written
    // and the output is partial when this throws.
    if (reader.hasError())
        throw std::invalid_argument("embedded document is not well-formed XML");
}

ValueItemKind itemKindOf(const ArrayType *type)
{
    // A member without an array type is treated as holding text items.
    return type ? type->itemKind() : ValueItemKind::Text;
}

} // namespace

// Turns one scalar into its XML text according to kind. Double 0.1 becomes "0.1" in shortest
// round-trip form. For an enumeration with values {a, b, c}, ordinal 2 gives "c", ordinal 3 throws
// out_of_range, and the string "b" passes unchanged. Int32 throws when exactValue gives no exact
// 32-bit value. Every other kind uses QVariant::toString.
QString xmlText(const QVariant &value, MemberKind kind, const EnumType *enumType)
{
    switch (kind) {
    case MemberKind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case MemberKind::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case MemberKind::Enumeration: {
        if (!enumType)
            throw std::out_of_range("enumeration value without its enumeration");
        // Value arrays may hold names as well as ordinals; a name must be one of the enumeration's.
        if (value.typeId() == QMetaType::QString) {
            if (enumType->ordinal(value.toString()) < 0)
                throw std::out_of_range(("not a value of " + enumType->name() + ": " + value.toString()).toStdString());
            return value.toString();
        }
        const std::optional<QVariant> ordinal = exactValue(value, MemberKind::Int32);
        if (!ordinal || ordinal->toInt() < 0 || ordinal->toInt() >= enumType->values().size())
            throw std::out_of_range("enumeration ordinal out of range");
        return enumType->values().at(ordinal->toInt());
    }
    case MemberKind::Int32: {
        const std::optional<QVariant> number = exactValue(value, MemberKind::Int32);
        if (!number)
            throw std::invalid_argument(("not a 32-bit integer: " + value.toString()).toStdString());
        return number->toString();
    }
    default:
        return value.toString();
    }
}

// Members are written in the namespace registered for the object's own class, not the enclosing
// element's; an unregistered class throws rather than guessing.
QString XmlObjectWriter::classNamespace(const RemotableClass &cls) const
{
    const ClassEntry *entry = m_types.classEntry(cls);
    if (!entry)
        throw std::logic_error(("class not registered: " + cls.name()).toStdString());
    return entry->ns;
}

// Array items use the array's registered namespace, else the fallback: the member's namespace for
// object arrays, none for value arrays.
QString XmlObjectWriter::arrayNamespace(const ArrayType *type, const QString &fallback) const
{
    const InfoEntry *entry = type ? m_types.infoEntry(*type) : nullptr;
    return entry ? entry->ns : fallback;
}

void XmlObjectWriter::write(QXmlStreamWriter &xml, const RemotableObject &object, const QString &elementName,
                            const QString &elementNs) const
{
    const ClassEntry *entry = m_types.classEntry(object.remotableClass());
    if (!entry)
        throw std::logic_error(("class not registered: " + object.remotableClass().name()).toStdString());
    // With neither name nor namespace given, the class's registered namespace is used; a name
    // given without a namespace puts the element in no namespace.
    const QString ns = elementNs.isEmpty() && elementName.isEmpty() ? entry->ns : elementNs;
    // Declared once on the outer element so members in the same namespace need no prefix.
    xml.writeNamespace(xsiNs, QStringLiteral("xsi"));
    if (!ns.isEmpty())
        xml.writeDefaultNamespace(ns);
    // The element name defaults to the external XML name when one is registered, else the internal
    // one.
    xml.writeStartElement(ns, elementName.isEmpty() ? entry->xmlName() : elementName);
    writeMembers(xml, object);
    xml.writeEndElement();
    // The stream writer drops characters that XML cannot carry (most control characters) and only
    // flags it: a text that would reach the peer changed is a failure, not a document.
    if (xml.hasError())
        throw std::invalid_argument("the object holds text that XML cannot carry, or the output failed");
}

QString XmlObjectWriter::toXml(const RemotableObject &object, const QString &elementName, const QString &elementNs) const
{
    // write throws on any error, so a partly written string is never returned.
    QString out;
    QXmlStreamWriter xml(&out);
    write(xml, object, elementName, elementNs);
    return out;
}

void XmlObjectWriter::writeMembers(QXmlStreamWriter &xml, const RemotableObject &object) const
{
    const QString ns = classNamespace(object.remotableClass());
    // members() answers with the base's list for an element class, so slot indexes follow the
    // base's schema order.
    const int count = int(object.remotableClass().members().size());
    for (int i = 0; i < count; ++i)
        writeMember(xml, object, ns, i);
}

void XmlObjectWriter::writeObjectElement(QXmlStreamWriter &xml, const Remotable &object, const QString &ns,
                                         const QString &name) const
{
    // Tried in this order; a generated object is opened under the caller's name and namespace, but
    // its members switch to its own class's namespace.
    if (auto *dateTime = dynamic_cast<const XsDateTime *>(&object)) {
        // An empty element is no xs:dateTime: the peer would reject the document, so refuse it here.
        if (!dateTime->value().isValid())
            throw std::invalid_argument(("date-time without a value in " + name).toStdString());
        xml.writeTextElement(ns, name, dateTime->toXml());
    } else if (auto *decimal = dynamic_cast<const XsDecimal *>(&object)) {
        xml.writeTextElement(ns, name, decimal->text());
    } else if (auto *generated = dynamic_cast<const RemotableObject *>(&object)) {
        xml.writeStartElement(ns, name);
        writeMembers(xml, *generated);
        xml.writeEndElement();
    } else {
        throw std::invalid_argument("object of a type that has no XML form");
    }
}

void XmlObjectWriter::writeValueArray(QXmlStreamWriter &xml, const ValueArray &array, const ArrayType *type,
                                      const QString &itemName) const
{
    const QString itemNs = arrayNamespace(type, {});
    const ValueItemKind kind = itemKindOf(type);
    for (const QVariant &item : array.items) {
        if (item.isNull()) {
            writeNil(xml, itemNs, itemName);
            continue;
        }
        // Only enumeration and Int32 items get a checked conversion; Text, Any and Byte items are
        // written with toString. A null item becomes an xsi:nil element.
        const MemberKind memberKind = kind == ValueItemKind::Enumeration ? MemberKind::Enumeration
                                      : kind == ValueItemKind::Int32     ? MemberKind::Int32
                                                                         : MemberKind::Text;
        xml.writeTextElement(itemNs, itemName, xmlText(item, memberKind, type ? type->enumType() : nullptr));
    }
}

void XmlObjectWriter::writeMember(QXmlStreamWriter &xml, const RemotableObject &object, const QString &ns,
                                  int index) const
{
    const MemberInfo &member = object.remotableClass().members()[size_t(index)];
    const RemotableObject::Slot &slot = object.slot(index);
    // An unspecified optional member is left out entirely, even if its slot holds a value.
    if (member.isOptional() && !slot.specified)
        return;

    // An absent reference is written as nil where the schema allows it, left out otherwise.
    auto writeAbsent = [&] {
        if (member.isNillable())
            writeNil(xml, ns, member.name);
    };

    switch (member.kind) {
    case MemberKind::DateTime:
    case MemberKind::Decimal:
    case MemberKind::Object:
        if (!slot.object)
            writeAbsent();
        else
            writeObjectElement(xml, *slot.object, ns, member.name);
        return;
    case MemberKind::ObjectArray: {
        if (!slot.objects) {
            writeAbsent();
            return;
        }
        const ArrayType *type = member.arrayType;
        // The item name is the property's ArrayItemName option, else the element class's
        // registered XML name, else its class name.
        QString itemName = m_types.arrayItemName(object.remotableClass(), member.name);
        if (itemName.isEmpty() && type && type->elementClass()) {
            const ClassEntry *element = m_types.classEntry(*type->elementClass());
            itemName = element ? element->xmlName() : type->elementClass()->name();
        }
        const QString itemNs = arrayNamespace(type, ns);
        xml.writeStartElement(ns, member.name);
        for (const auto &item : slot.objects->items) {
            if (!item)
                writeNil(xml, itemNs, itemName);
            else
                writeObjectElement(xml, *item, itemNs, itemName);
        }
        xml.writeEndElement();
        return;
    }
    case MemberKind::ValueArray: {
        if (!slot.values) {
            writeAbsent();
            return;
        }
        const ArrayType *type = member.arrayType;
        // Bytes go out as one base64 text, not as items; each item is cut to its low 8 bits, so
        // items 1, 2, 3 give "AQID" and a null item gives 0.
        if (itemKindOf(type) == ValueItemKind::Byte) {
            QByteArray bytes;
            bytes.reserve(slot.values->items.size());
            for (const QVariant &b : slot.values->items)
                bytes.append(char(b.toUInt()));
            xml.writeTextElement(ns, member.name, QString::fromLatin1(bytes.toBase64()));
            return;
        }
        QString itemName = m_types.arrayItemName(object.remotableClass(), member.name);
        // A value array without a registered item name calls its items "string".
        if (itemName.isEmpty())
            itemName = QStringLiteral("string");
        xml.writeStartElement(ns, member.name);
        writeValueArray(xml, *slot.values, type, itemName);
        xml.writeEndElement();
        return;
    }
    case MemberKind::XmlDocument:
        if (!slot.document)
            writeAbsent();
        else if (member.flags & ElementRef)
            copyDocument(xml, *slot.document);
        else {
            xml.writeStartElement(ns, member.name);
            copyDocument(xml, *slot.document);
            xml.writeEndElement();
        }
        return;
    default:
        // Nil is written only when the member is nillable and the object reports it as nil;
        // anything else, including an empty text, becomes a text element.
        if (member.isNillable() && object.isNil(member.name)) {
            writeNil(xml, ns, member.name);
            return;
        }
        xml.writeTextElement(ns, member.name, xmlText(slot.value, member.kind, member.enumType));
        return;
    }
}

} // namespace soap
