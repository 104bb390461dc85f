#pragma once

#include "Remotable.h"
#include "RemotableTypes.h"

#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace soap {

// An array of generated objects, shared by reference between its holders. A holder that is
// destroyed releases the elements and empties their slots, so a second holder releases nothing.
struct ObjectArray
{
    std::vector<std::unique_ptr<Remotable>> items;
};

// An array of values (texts, integers, variants, bytes, enumeration ordinals or names), shared by reference.
struct ValueArray
{
    QVariantList items;
};

// An instance of a generated class: one slot per member plus its specified flag.
class RemotableObject : public Remotable
{
public:
    explicit RemotableObject(const RemotableClass &cls);
    ~RemotableObject() override;

    const RemotableClass &remotableClass() const { return m_class; }

    QVariant value(const QString &member) const;
    // Text, numbers and booleans; an enumeration takes its ordinal or its value name. A null
    // variant makes a nillable member nil and resets any other to its empty value. A value that the
    // member cannot hold exactly (a fraction, a number beyond its width, a text that is no number or
    // boolean) is refused with std::invalid_argument and leaves the member as it was.
    void setValue(const QString &member, const QVariant &value);

    Remotable *object(const QString &member) const;
    // The holder takes the new object. The previous one is not released: it goes back to the caller.
    std::unique_ptr<Remotable> setObject(const QString &member, std::unique_ptr<Remotable> object);

    std::shared_ptr<ObjectArray> objectArray(const QString &member) const;
    void setObjectArray(const QString &member, std::shared_ptr<ObjectArray> array);
    std::shared_ptr<ValueArray> valueArray(const QString &member) const;
    void setValueArray(const QString &member, std::shared_ptr<ValueArray> array);
    std::shared_ptr<const XmlDocument> xmlDocument(const QString &member) const;
    void setXmlDocument(const QString &member, std::shared_ptr<const XmlDocument> document);

    // The stored test: the specified flag of an optional member, true for any other.
    bool isStored(const QString &member) const;
    bool isSpecified(const QString &member) const;
    bool isNil(const QString &member) const;

    // Index-based access for writers walking the members in order.
    struct Slot
    {
        QVariant value;
        std::unique_ptr<Remotable> object;
        std::shared_ptr<ObjectArray> objects;
        std::shared_ptr<ValueArray> values;
        std::shared_ptr<const XmlDocument> document;
        bool specified = false;
    };
    const Slot &slot(int index) const { return m_slots[size_t(index)]; }

private:
    Slot &writableSlot(const QString &member, MemberKind expected, const MemberInfo **info = nullptr);
    const Slot &readableSlot(const QString &member, const MemberInfo **info = nullptr) const;
    void markWritten(const MemberInfo &info, Slot &slot);
    void releaseOwned();

    const RemotableClass &m_class;
    std::vector<Slot> m_slots;
};

QVariant emptyValue(MemberKind kind);
// The value in a member kind's own type, or nothing when that kind cannot hold it exactly.
std::optional<QVariant> exactValue(const QVariant &value, MemberKind kind);

} // namespace soap
