/*
 * Implements the schema model that generated bindings describe themselves with. Member kinds are
 * split into owned objects and plain values. A class holds an ordered member list, and an element
 * class answers with its base's list instead. A Unit owns its classes, arrays, enumerations and
 * interfaces in deques, so references returned by the add methods stay valid as more are added.
 * Name lookups are linear and return the first match.
 */
#include "RemotableTypes.h"

#include <algorithm>
#include <stdexcept>

namespace soap {

bool isObjectKind(MemberKind kind)
{
    // These are the three kinds whose slot holds a single owned object; ObjectArray and
    // XmlDocument are not counted here, so ownsObjects adds them separately.
    return kind == MemberKind::DateTime || kind == MemberKind::Decimal || kind == MemberKind::Object;
}

bool isValueKind(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Text:
    case MemberKind::Int32:
    case MemberKind::Int16:
    case MemberKind::UInt8:
    case MemberKind::Int64:
    case MemberKind::Double:
    case MemberKind::Bool:
    case MemberKind::Any:
    case MemberKind::Enumeration:
        return true;
    default:
        return false;
    }
}

ArrayType::ArrayType(QString name, const RemotableClass *elementClass)
    : m_name(std::move(name)), m_elementClass(elementClass)
{
}

ArrayType::ArrayType(QString name, ValueItemKind itemKind, const EnumType *enumType)
    : m_name(std::move(name)), m_itemKind(itemKind), m_enumType(enumType)
{
}

RemotableClass::RemotableClass(QString unit, QString name, const RemotableClass *base)
    : m_unit(std::move(unit)), m_name(std::move(name)), m_base(base)
{
}

const std::vector<MemberInfo> &RemotableClass::members() const
{
    // A class with a base keeps no list of its own and answers with its base's, recursively up the
    // chain; addMember refuses to fill the unused m_members of such a class.
    return m_base ? m_base->members() : m_members;
}

int RemotableClass::memberIndex(const QString &name) const
{
    const auto &list = members();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name)
            return int(i);
    }
    // -1 means no member of that name; with duplicate names the first in schema order wins.
    return -1;
}

const MemberInfo &RemotableClass::member(const QString &name) const
{
    const int index = memberIndex(name);
    if (index < 0)
        throw std::out_of_range(("no member " + name + " in " + m_name).toStdString());
    // Index is known to be in range here, since memberIndex searched the same list members()
    // returns.
    return members()[size_t(index)];
}

bool RemotableClass::ownsObjects() const
{
    const auto &list = members();
    return std::any_of(list.begin(), list.end(), [](const MemberInfo &m) {
        return isObjectKind(m.kind) || m.kind == MemberKind::ObjectArray || m.kind == MemberKind::XmlDocument;
    });
}

void RemotableClass::addMember(MemberInfo member)
{
    if (m_base)
        throw std::logic_error("an element class declares no members of its own");
    m_members.push_back(std::move(member));
}

RemotableClass &Unit::addClass(const QString &name, const RemotableClass *base)
{
    // emplace_back on a deque never moves existing elements, so a base pointer taken from an
    // earlier addClass stays valid; the new class records this unit's name.
    return m_classes.emplace_back(m_name, name, base);
}

ArrayType &Unit::addArray(ArrayType type)
{
    return m_arrays.emplace_back(std::move(type));
}

EnumType &Unit::addEnum(EnumType type)
{
    return m_enums.emplace_back(std::move(type));
}

InterfaceType &Unit::addInterface(const QString &name, const QUuid &guid)
{
    return m_interfaces.emplace_back(m_name, name, guid);
}

// Linear scan in insertion order; the first item with the name wins and nullptr means none.
// Interfaces have no finder here.
template<typename T>
static const T *findByName(const std::deque<T> &list, const QString &name)
{
    for (const auto &item : list) {
        if (item.name() == name)
            return &item;
    }
    return nullptr;
}

const RemotableClass *Unit::findClass(const QString &name) const { return findByName(m_classes, name); }
const ArrayType *Unit::findArray(const QString &name) const { return findByName(m_arrays, name); }
const EnumType *Unit::findEnum(const QString &name) const { return findByName(m_enums, name); }

} // namespace soap
