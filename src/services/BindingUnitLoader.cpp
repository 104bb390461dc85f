/*
 * Turns one JSON catalogue into a soap::Unit and registers it with the run time. load parses the
 * document, then walks the type list in passes: enumerations and classes are declared first,
 * arrays second and class members third. Each pass looks names up in a UnitIndex filled by the
 * passes before it. Interfaces and their operations come last. Only then does the run time adopt
 * the unit, after which interfaces, method and parameter infos, and types are registered. Every
 * malformed part throws std::runtime_error through fail.
 */
#include "BindingUnitLoader.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>
#include <vector>

namespace services {

namespace {

using soap::MemberKind;

// Every loader error passes through here and gets the same prefix, so the message points at the
// catalogue.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(("service catalogue: " + what).toStdString());
}

// Maps the catalogue's kind word to a MemberKind by exact, case-sensitive match, so "int32" is
// accepted and "Int32" throws.
MemberKind memberKind(const QString &kind)
{
    static const QHash<QString, MemberKind> kinds = {
        {QStringLiteral("text"), MemberKind::Text},         {QStringLiteral("int32"), MemberKind::Int32},
        {QStringLiteral("int16"), MemberKind::Int16},       {QStringLiteral("uint8"), MemberKind::UInt8},
        {QStringLiteral("int64"), MemberKind::Int64},       {QStringLiteral("double"), MemberKind::Double},
        {QStringLiteral("bool"), MemberKind::Bool},         {QStringLiteral("any"), MemberKind::Any},
        {QStringLiteral("enum"), MemberKind::Enumeration},  {QStringLiteral("dateTime"), MemberKind::DateTime},
        {QStringLiteral("decimal"), MemberKind::Decimal},   {QStringLiteral("object"), MemberKind::Object},
        {QStringLiteral("objectArray"), MemberKind::ObjectArray},
        {QStringLiteral("valueArray"), MemberKind::ValueArray},
        {QStringLiteral("xml"), MemberKind::XmlDocument},
    };
    auto it = kinds.find(kind);
    if (it == kinds.end())
        fail(QStringLiteral("unknown member kind ") + kind);
    return it.value();
}

// Accepts only the five listed words and throws for anything else, so it never falls off the end
// without a value.
soap::ValueItemKind valueItemKind(const QString &item)
{
    if (item == QLatin1String("string"))
        return soap::ValueItemKind::Text;
    if (item == QLatin1String("int"))
        return soap::ValueItemKind::Int32;
    if (item == QLatin1String("anyType"))
        return soap::ValueItemKind::Any;
    if (item == QLatin1String("byte"))
        return soap::ValueItemKind::Byte;
    if (item == QLatin1String("enum"))
        return soap::ValueItemKind::Enumeration;
    fail(QStringLiteral("unknown array item ") + item);
}

// Unlike the kinds, a direction is never an error: anything other than the exact words inout and
// out, a missing key included, gives In.
soap::ParamDirection direction(const QString &dir)
{
    if (dir == QLatin1String("inout"))
        return soap::ParamDirection::InOut;
    if (dir == QLatin1String("out"))
        return soap::ParamDirection::Out;
    return soap::ParamDirection::In;
}

// Pointers returned by the unit's add calls, keyed by catalogue name; inserting a name a second
// time replaces the earlier entry.
struct UnitIndex
{
    QHash<QString, soap::RemotableClass *> classes;
    QHash<QString, soap::ArrayType *> arrays;
    QHash<QString, soap::EnumType *> enums;

    // Throws instead of returning null, so callers may dereference the result; for example, a
    // missing class Foo gives "class Foo not declared".
    template<typename T>
    static T *find(const QHash<QString, T *> &hash, const QString &name, const char *what)
    {
        T *found = hash.value(name, nullptr);
        if (!found)
            fail(QStringLiteral("%1 %2 not declared").arg(QLatin1String(what), name));
        return found;
    }
};

} // namespace

const soap::Unit &BindingUnitLoader::load(const QByteArray &catalogueJson)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(catalogueJson, &error);
    // A top-level array parses without error but is still refused here.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("not JSON: ") + error.errorString());
    const QJsonObject root = doc.object();
    // Only the unit name is required; a missing types or interfaces key reads as an empty array.
    const QString unitName = root.value(QLatin1String("unit")).toString();
    if (unitName.isEmpty())
        fail(QStringLiteral("unit without a name"));
    // Each type's object is taken out of the array once; the passes below walk these.
    std::vector<QJsonObject> types;
    {
        const QJsonArray list = root.value(QLatin1String("types")).toArray();
        types.reserve(size_t(list.size()));
        for (const QJsonValue &v : list)
            types.push_back(v.toObject());
    }
    const QJsonArray interfaces = root.value(QLatin1String("interfaces")).toArray();

    // Until adoptUnit, the unit belongs to owned, so a throw from any declaration pass frees it.
    auto owned = std::make_unique<soap::Unit>(unitName);
    soap::Unit &unit = *owned;
    UnitIndex index;

    // Declarations first, so members and arrays may name types declared after them.
    for (const QJsonObject &t : types) {
        // Array entries and unknown kinds are skipped in this pass; unknown kinds fail only in the
        // final registration loop.
        const QString k = t.value(QLatin1String("k")).toString();
        const QString name = t.value(QLatin1String("name")).toString();
        if (k == QLatin1String("enum")) {
            QStringList values;
            for (const QJsonValue &value : t.value(QLatin1String("values")).toArray())
                values << value.toString();
            index.enums.insert(name, &unit.addEnum(soap::EnumType(name, values)));
        } else if (k == QLatin1String("class")) {
            // A base must come earlier in the list than its derived class, because only classes
            // already declared in this pass can be found.
            const QString baseName = t.value(QLatin1String("base")).toString();
            const soap::RemotableClass *base =
                baseName.isEmpty() ? nullptr : UnitIndex::find(index.classes, baseName, "class");
            index.classes.insert(name, &unit.addClass(name, base));
        }
    }
    // Arrays are declared after every class and enumeration, so they may name one that appears
    // later in the list; an element is looked up only among classes.
    for (const QJsonObject &t : types) {
        if (t.value(QLatin1String("k")).toString() != QLatin1String("array"))
            continue;
        const QString name = t.value(QLatin1String("name")).toString();
        const QString element = t.value(QLatin1String("element")).toString();
        soap::ArrayType *array = nullptr;
        // A non-empty element gives an array of objects; otherwise the item word picks a value
        // kind, and only the enum item needs an enumeration name.
        if (!element.isEmpty()) {
            array = &unit.addArray(soap::ArrayType(name, UnitIndex::find(index.classes, element, "class")));
        } else {
            const soap::ValueItemKind item = valueItemKind(t.value(QLatin1String("item")).toString());
            const soap::EnumType *enumType = item == soap::ValueItemKind::Enumeration
                ? UnitIndex::find(index.enums, t.value(QLatin1String("enum")).toString(), "enumeration")
                : nullptr;
            array = &unit.addArray(soap::ArrayType(name, item, enumType));
        }
        index.arrays.insert(name, array);
    }
    // Members are read only for classes with no base key; any base key, even an empty one, makes
    // this pass skip the class's members.
    for (const QJsonObject &t : types) {
        if (t.value(QLatin1String("k")).toString() != QLatin1String("class") || t.contains(QLatin1String("base")))
            continue;
        // This lookup cannot miss, because the first pass inserted every class name.
        soap::RemotableClass *cls = index.classes.value(t.value(QLatin1String("name")).toString());
        for (const QJsonValue &mv : t.value(QLatin1String("members")).toArray()) {
            const QJsonObject m = mv.toObject();
            soap::MemberInfo member;
            member.name = m.value(QLatin1String("name")).toString();
            member.kind = memberKind(m.value(QLatin1String("kind")).toString());
            // A missing flags value reads as 0.
            member.flags = unsigned(m.value(QLatin1String("flags")).toInt());
            const QString type = m.value(QLatin1String("type")).toString();
            // Only object, enumeration and array members need a named type, and it must already be
            // in the index; the type text of other kinds is ignored.
            switch (member.kind) {
            case MemberKind::Object:
                member.classType = UnitIndex::find(index.classes, type, "class");
                break;
            case MemberKind::Enumeration:
                member.enumType = UnitIndex::find(index.enums, type, "enumeration");
                break;
            case MemberKind::ObjectArray:
            case MemberKind::ValueArray:
                member.arrayType = UnitIndex::find(index.arrays, type, "array");
                break;
            default:
                break;
            }
            cls->addMember(std::move(member));
        }
    }
    // Operations keep their result and parameter types as plain text; nothing here checks them
    // against the index.
    for (const QJsonValue &iv : interfaces) {
        const QJsonObject i = iv.toObject();
        // A missing or malformed guid string gives a null QUuid and stops the load.
        const QUuid guid(i.value(QLatin1String("guid")).toString());
        if (guid.isNull())
            fail(QStringLiteral("interface without a GUID"));
        soap::InterfaceType &intf = unit.addInterface(i.value(QLatin1String("name")).toString(), guid);
        for (const QJsonValue &ov : i.value(QLatin1String("operations")).toArray()) {
            const QJsonObject o = ov.toObject();
            soap::OperationType op;
            op.name = o.value(QLatin1String("name")).toString();
            op.resultType = o.value(QLatin1String("result")).toString();
            for (const QJsonValue &pv : o.value(QLatin1String("params")).toArray()) {
                const QJsonObject p = pv.toObject();
                op.params.push_back({p.value(QLatin1String("name")).toString(),
                                     direction(p.value(QLatin1String("dir")).toString()),
                                     p.value(QLatin1String("type")).toString()});
            }
            intf.addOperation(std::move(op));
        }
    }

    // The registries keep pointers to these types, so the run time owns them before the first call:
    // a registration that stops half-way must not leave entries pointing at freed types.
    m_runtime.adoptUnit(std::move(owned));

    // The registration calls, in the unit's order.
    soap::InvocationRegistry &invocation = m_runtime.invocation();
    // Pairs the n-th interface of the unit with the n-th JSON entry, which relies on
    // unit.interfaces() listing them in the order they were added above.
    for (size_t n = 0; n < unit.interfaces().size(); ++n) {
        const soap::InterfaceType &intf = unit.interfaces()[n];
        const QJsonObject i = interfaces.at(qsizetype(n)).toObject();
        invocation.registerInterface(intf, m_namespaces.expand(i.value(QLatin1String("ns")).toString()),
                                     i.value(QLatin1String("encoding")).toString());
        invocation.registerDefaultSoapAction(intf, m_namespaces.expand(i.value(QLatin1String("action")).toString()));
        if (!i.value(QLatin1String("invokeOptions")).isNull())
            invocation.registerInvokeOptions(intf, unsigned(i.value(QLatin1String("invokeOptions")).toInt()));
    }
    // A second walk, so every interface is registered before any method or parameter info.
    for (size_t n = 0; n < unit.interfaces().size(); ++n) {
        const soap::InterfaceType &intf = unit.interfaces()[n];
        for (const QJsonValue &ov : interfaces.at(qsizetype(n)).toObject().value(QLatin1String("operations")).toArray()) {
            const QJsonObject o = ov.toObject();
            const QJsonObject info = o.value(QLatin1String("methodInfo")).toObject();
            // An operation without a methodInfo object gets no method info and no parameter infos.
            if (info.isEmpty())
                continue;
            const QString op = o.value(QLatin1String("name")).toString();
            invocation.registerMethodInfo(intf, op, {}, info.value(QLatin1String("options")).toString(),
                                          unsigned(info.value(QLatin1String("flags")).toInt()));
            for (const QJsonValue &pv : info.value(QLatin1String("params")).toArray()) {
                const QJsonObject p = pv.toObject();
                // Parameter options go through namespace expansion; method options above are
                // passed as written.
                invocation.registerParamInfo(intf, op, p.value(QLatin1String("name")).toString(), {},
                                             m_namespaces.expand(p.value(QLatin1String("options")).toString()),
                                             unsigned(p.value(QLatin1String("flags")).toInt()));
            }
        }
    }
    soap::TypeRegistry &registry = m_runtime.types();
    // Types are registered in catalogue order, after all interface registrations. An unknown kind
    // fails only here, once the run time already owns the unit and the registrations made so far.
    for (const QJsonObject &t : types) {
        const QString k = t.value(QLatin1String("k")).toString();
        const QString name = t.value(QLatin1String("name")).toString();
        const QString ns = m_namespaces.expand(t.value(QLatin1String("ns")).toString());
        const QString xml = t.value(QLatin1String("xml")).toString();
        if (k == QLatin1String("class")) {
            // Cannot miss for a class, array or enum entry, since the earlier passes declared each
            // of them under this name.
            const soap::RemotableClass &cls = *index.classes.value(name);
            registry.registerXSClass(cls, ns, name, xml);
            for (const QJsonValue &pv : t.value(QLatin1String("props")).toArray()) {
                const QJsonObject p = pv.toObject();
                registry.registerExternalPropName(cls, p.value(QLatin1String("name")).toString(),
                                                  p.value(QLatin1String("options")).toString());
            }
        } else if (k == QLatin1String("array")) {
            registry.registerXSInfo(*index.arrays.value(name), ns, name, xml);
        } else if (k == QLatin1String("enum")) {
            registry.registerXSInfo(*index.enums.value(name), ns, name, xml);
        } else {
            fail(QStringLiteral("unknown type kind ") + k);
        }
    }
    return unit;
}

// Reads :/services/catalogue/<unit>.json from the resources. A missing resource throws; empty data
// is returned and then fails in load as not JSON.
QByteArray catalogueData(const QString &unit)
{
    QFile file(QStringLiteral(":/services/catalogue/") + unit + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no data for unit ") + unit);
    return file.readAll();
}

} // namespace services
