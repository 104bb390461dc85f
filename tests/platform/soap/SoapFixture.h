/*
 * Builds the small SOAP unit shared by the soap tests and registers its types. The constructor
 * adds an enumeration, an item class, two array types, the holder class, an element class bound to
 * holder, and a value-only class. It hands the unit to the runtime with adoptUnit and then
 * registers each type under an XML namespace and name, so every test starts with all of it in
 * place. ReleaseProbe wraps a Remotable type so that its destruction is logged.
 */
#pragma once

#include <RemotableObject.h>
#include <SoapRuntime.h>

#include <memory>
#include <ostream>
#include <vector>

// Failures show the text rather than its bytes.
inline void PrintTo(const QString &text, std::ostream *os) { *os << text.toStdString(); }

// A small unit shaped like a generated binding: a holder with optional and required members of
// every ownership kind, an element class that rebinds it, and a value-only class.
struct SoapFixture
{
    // Each pointer below refers to an object made in the unit before that unit is handed to
    // runtime.
    soap::SoapRuntime runtime;
    soap::Unit *unit = nullptr;
    const soap::RemotableClass *item = nullptr;
    const soap::RemotableClass *holder = nullptr;
    const soap::RemotableClass *holderElement = nullptr;
    const soap::RemotableClass *plain = nullptr;
    const soap::EnumType *color = nullptr;
    const soap::ArrayType *items = nullptr;
    const soap::ArrayType *texts = nullptr;

    // Holder classes live in ns while the enum and item class live in itemNs, so written XML
    // changes namespace at nested items.
    static constexpr const char *ns = "http://example.org/holder";
    static constexpr const char *itemNs = "http://example.org/item";

    SoapFixture()
    {
        using namespace soap;
        // The unit is filled while still owned here, and types are registered only after runtime
        // has adopted it.
        auto owned = std::make_unique<Unit>(QStringLiteral("WSTest"));
        Unit &u = *owned;
        color = &u.addEnum(EnumType(QStringLiteral("Cor"), {QStringLiteral("Azul"), QStringLiteral("Poupança")}));
        RemotableClass &itemClass = u.addClass(QStringLiteral("Item2"));
        itemClass.addMember({QStringLiteral("Codigo"), MemberKind::Text, Optional | Nillable});
        item = &itemClass;
        items = &u.addArray(ArrayType(QStringLiteral("ArrayOfItem"), item));
        texts = &u.addArray(ArrayType(QStringLiteral("ArrayOfstring"), ValueItemKind::Text));
        RemotableClass &h = u.addClass(QStringLiteral("Holder2"));
        // The trailing arguments attach the member's type, with nullptr filling the earlier slots:
        // a class for Object members, an array type for the array kinds, and an enum type for
        // Enumeration.
        h.addMember({QStringLiteral("Cor"), MemberKind::Enumeration, Optional, nullptr, nullptr, color});
        h.addMember({QStringLiteral("Data"), MemberKind::DateTime, Optional | Nillable});
        h.addMember({QStringLiteral("Itens"), MemberKind::ObjectArray, Optional | Nillable, nullptr, items});
        h.addMember({QStringLiteral("Nome"), MemberKind::Text, Optional | Nillable});
        h.addMember({QStringLiteral("Numero"), MemberKind::Int32, Optional});
        h.addMember({QStringLiteral("Principal"), MemberKind::Object, Optional | Nillable, item});
        // Rotulo and Total carry no Optional flag, which makes them the required members; Total is
        // also Nillable.
        h.addMember({QStringLiteral("Rotulo"), MemberKind::Text, NoFlags});
        h.addMember({QStringLiteral("Tags"), MemberKind::ValueArray, Optional | Nillable, nullptr, texts});
        h.addMember({QStringLiteral("Total"), MemberKind::Int32, Nillable});
        holder = &h;
        // Passing holder makes this an element class that carries Holder2's members under its own
        // name.
        holderElement = &u.addClass(QStringLiteral("Holder"), holder);
        RemotableClass &p = u.addClass(QStringLiteral("Plain"));
        p.addMember({QStringLiteral("Texto"), MemberKind::Text, NoFlags});
        plain = &p;
        unit = &runtime.adoptUnit(std::move(owned));

        TypeRegistry &types = runtime.types();
        types.registerXSInfo(*color, itemNs, QStringLiteral("Cor"), {});
        types.registerXSInfo(*items, itemNs, QStringLiteral("ArrayOfItem"), {});
        types.registerXSInfo(*texts, QStringLiteral("http://example.org/arrays"), QStringLiteral("ArrayOfstring"), {});
        types.registerXSClass(*item, itemNs, QStringLiteral("Item2"), QStringLiteral("Item"));
        // Registering holder as "Holder2" with external name "Holder", and holderElement (498) as
        // "Holder", is what puts two classes under one XML name.
        types.registerXSClass(*holder, ns, QStringLiteral("Holder2"), QStringLiteral("Holder"));
        // These option strings supply the element names written for array items: Item for Itens,
        // and string for Tags.
        types.registerExternalPropName(*holder, QStringLiteral("Itens"), QStringLiteral("[ArrayItemName=\"Item\"]"));
        types.registerExternalPropName(*holder, QStringLiteral("Tags"), QStringLiteral("[ArrayItemName=\"string\"]"));
        types.registerXSClass(*holderElement, ns, QStringLiteral("Holder"), {});
        types.registerXSClass(*plain, ns, QStringLiteral("Plain"), {});
    }
};

// Records its own destruction, so a test sees what an owner released and in which order.
template<typename Base>
class ReleaseProbe : public Base
{
public:
    // The remaining arguments go to Base's constructor. The log is held by reference, so the
    // vector must outlive the probe, which is why each test declares it before the owners.
    template<typename... Args>
    ReleaseProbe(std::vector<int> &log, int id, Args &&...args) : Base(std::forward<Args>(args)...), m_log(log), m_id(id)
    {
    }
    ~ReleaseProbe() override { m_log.push_back(m_id); }

private:
    std::vector<int> &m_log;
    int m_id;
};
using ItemProbe = ReleaseProbe<soap::RemotableObject>;
using DateProbe = ReleaseProbe<soap::XsDateTime>;
