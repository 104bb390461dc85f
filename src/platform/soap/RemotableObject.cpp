/*
 * Stores the member values of a generated object, one slot per member of its class. Each setter
 * finds the slot through writableSlot(), which checks that the member exists and is of the right
 * family, then stores the value and marks an optional member specified. setValue() converts
 * through exactValue(), which refuses any value the member's type would round, wrap or misread.
 * Objects are owned by their slot, while arrays and documents are shared pointers. The destructor
 * releases owned objects only when the class owns them.
 */
#include "RemotableObject.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace soap {

// Each member's value before any write; kinds not listed get an invalid variant.
QVariant emptyValue(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Text:
        return QString();
    case MemberKind::Int32:
    case MemberKind::Int16:
    case MemberKind::Enumeration:
        return 0;
    case MemberKind::UInt8:
        return 0u;
    case MemberKind::Int64:
        return qint64(0);
    case MemberKind::Double:
        return 0.0;
    case MemberKind::Bool:
        return false;
    default:
        return {};
    }
}

// A whole number exactly as given: a fraction, an overflow or a text that is not a number has no
// integer value, rather than a rounded or wrapped one that would go out on the wire unnoticed.
static std::optional<qint64> wholeNumber(const QVariant &value)
{
    // Set by the conversions below; false means the value has no integer form.
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 2^63 itself is out of range; every double below it in magnitude converts exactly once whole.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
            return std::nullopt;
        // e.g. 3.0 gives 3, while 3.5, NaN and 1e19 give nothing.
        return qint64(d);
    }
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // 2^63 and above do not fit a qint64 and are refused rather than wrapped to a negative.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::QString: {
        // Spaces around the digits are ignored: " 42 " gives 42, but "42.0" and "4e2" give
        // nothing.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default: {
        const qint64 n = value.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    }
}

static std::optional<bool> booleanValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        // The lexical forms of xs:boolean; any other text (say "no") is not a boolean.
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    // Numbers count only as 0 or 1: 1.0 gives true, 2 gives nothing.
    const std::optional<qint64> n = wholeNumber(value);
    if (n && (*n == 0 || *n == 1))
        return *n == 1;
    return std::nullopt;
}

std::optional<QVariant> exactValue(const QVariant &value, MemberKind kind)
{
    // e.g. for Int16, 40000 passes wholeNumber but lies above 32767 and is refused.
    auto ranged = [&](qint64 min, qint64 max) -> std::optional<qint64> {
        const std::optional<qint64> n = wholeNumber(value);
        if (!n || *n < min || *n > max)
            return std::nullopt;
        return n;
    };
    switch (kind) {
    case MemberKind::Int32:
        if (auto n = ranged(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
            return QVariant(int(*n));
        return std::nullopt;
    case MemberKind::Int16:
        if (auto n = ranged(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()))
            return QVariant(int(*n));
        return std::nullopt;
    case MemberKind::UInt8:
        if (auto n = ranged(0, std::numeric_limits<quint8>::max()))
            return QVariant(uint(*n));
        return std::nullopt;
    case MemberKind::Int64:
        if (auto n = wholeNumber(value))
            return QVariant(*n);
        return std::nullopt;
    case MemberKind::Bool:
        if (auto b = booleanValue(value))
            return QVariant(*b);
        return std::nullopt;
    default: {
        // Other kinds take Qt's own conversion to the type of their empty value; e.g. 5 for a
        // Double member becomes 5.0.
        QVariant converted = value;
        if (!converted.convert(emptyValue(kind).metaType()))
            return std::nullopt;
        return converted;
    }
    }
}

// The setters ask for a family, not an exact kind: setValue passes Text to accept any value kind,
// setObject passes Object to accept any object kind.
static bool sameKindFamily(MemberKind actual, MemberKind expected)
{
    if (expected == MemberKind::Object)
        return isObjectKind(actual);
    if (expected == MemberKind::Text)
        return isValueKind(actual);
    return actual == expected;
}

// Slots follow the class's member order, so a member's index in the class is also its slot index.
RemotableObject::RemotableObject(const RemotableClass &cls) : m_class(cls), m_slots(cls.members().size())
{
    const auto &members = cls.members();
    // A member starts with its kind's empty value and unspecified.
    for (size_t i = 0; i < members.size(); ++i)
        m_slots[i].value = emptyValue(members[i].kind);
}

RemotableObject::~RemotableObject()
{
    if (m_class.ownsObjects())
        releaseOwned();
}

void RemotableObject::releaseOwned()
{
    const auto &members = m_class.members();
    // Object arrays go first: each element is released, then the slot drops its own reference to
    // the array.
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].kind != MemberKind::ObjectArray || !m_slots[i].objects)
            continue;
        auto &items = m_slots[i].objects->items;
        const size_t length = items.size();
        for (size_t k = 0; k < length && k < items.size(); ++k) {
            std::unique_ptr<Remotable> element = std::move(items[k]);
            items[k].reset();
            element.reset();
        }
        m_slots[i].objects.reset();
    }
    // Then the single objects and documents; value slots hold nothing owned.
    for (size_t i = 0; i < members.size(); ++i) {
        if (isObjectKind(members[i].kind)) {
            std::unique_ptr<Remotable> owned = std::move(m_slots[i].object);
            owned.reset();
        } else if (members[i].kind == MemberKind::XmlDocument) {
            m_slots[i].document.reset();
        }
    }
}

RemotableObject::Slot &RemotableObject::writableSlot(const QString &member, MemberKind expected, const MemberInfo **info)
{
    const int index = m_class.memberIndex(member);
    if (index < 0)
        throw std::out_of_range(("no member " + member + " in " + m_class.name()).toStdString());
    const MemberInfo &m = m_class.members()[size_t(index)];
    // The kind is checked before any write, so a wrong setter throws and leaves the slot
    // unchanged.
    if (!sameKindFamily(m.kind, expected))
        throw std::invalid_argument(("wrong kind of value for " + m_class.name() + "." + member).toStdString());
    if (info)
        *info = &m;
    return m_slots[size_t(index)];
}

// Reads do not check the kind; any member name of the class is accepted.
const RemotableObject::Slot &RemotableObject::readableSlot(const QString &member, const MemberInfo **info) const
{
    const int index = m_class.memberIndex(member);
    if (index < 0)
        throw std::out_of_range(("no member " + member + " in " + m_class.name()).toStdString());
    if (info)
        *info = &m_class.members()[size_t(index)];
    return m_slots[size_t(index)];
}

// Only optional members track specified; on a required member it stays false however often it is
// written.
void RemotableObject::markWritten(const MemberInfo &info, Slot &slot)
{
    if (info.isOptional())
        slot.specified = true;
}

QVariant RemotableObject::value(const QString &member) const
{
    return readableSlot(member).value;
}

void RemotableObject::setValue(const QString &member, const QVariant &value)
{
    const MemberInfo *info = nullptr;
    Slot &slot = writableSlot(member, MemberKind::Text, &info);
    // For an Any member a null variant is kept as given, by the branch below.
    if (value.isNull() && info->kind != MemberKind::Any) {
        slot.value = info->isNillable() ? QVariant() : emptyValue(info->kind);
    } else if (info->kind == MemberKind::Enumeration) {
        // Stays -1 when the text names no value, the member has no enumeration type, or the number
        // is not whole.
        qint64 ordinal = -1;
        if (value.typeId() == QMetaType::QString)
            ordinal = info->enumType ? info->enumType->ordinal(value.toString()) : -1;
        else
            ordinal = wholeNumber(value).value_or(-1);
        // e.g. with three enumeration values, ordinal 3 and -1 are refused and 0 to 2 are stored.
        if (!info->enumType || ordinal < 0 || ordinal >= info->enumType->values().size())
            throw std::invalid_argument(("not a value of the enumeration of " + member).toStdString());
        slot.value = int(ordinal);
    } else if (info->kind == MemberKind::Any) {
        // Any members keep the variant unconverted.
        slot.value = value;
    } else {
        std::optional<QVariant> converted = exactValue(value, info->kind);
        if (!converted)
            throw std::invalid_argument(("value does not fit " + m_class.name() + "." + member).toStdString());
        slot.value = std::move(*converted);
    }
    // Reached only after a successful store; every refused value threw above.
    markWritten(*info, slot);
}

Remotable *RemotableObject::object(const QString &member) const
{
    return readableSlot(member).object.get();
}

// Whether an object may stand in a member: the member's own class or an element class derived from it.
static bool fitsMember(const MemberInfo &info, const Remotable &object)
{
    switch (info.kind) {
    case MemberKind::DateTime:
        return dynamic_cast<const XsDateTime *>(&object) != nullptr;
    case MemberKind::Decimal:
        return dynamic_cast<const XsDecimal *>(&object) != nullptr;
    default:
        break;
    }
    auto *generated = dynamic_cast<const RemotableObject *>(&object);
    if (!generated)
        return false;
    if (!info.classType)
        return true;
    for (const RemotableClass *c = &generated->remotableClass(); c; c = c->base()) {
        if (c == info.classType)
            return true;
    }
    return false;
}

std::unique_ptr<Remotable> RemotableObject::setObject(const QString &member, std::unique_ptr<Remotable> object)
{
    const MemberInfo *info = nullptr;
    Slot &slot = writableSlot(member, MemberKind::Object, &info);
    // A null object passes, clearing the member while still marking it specified.
    if (object && !fitsMember(*info, *object))
        throw std::invalid_argument(("object of another type for " + m_class.name() + "." + member).toStdString());
    // The old object leaves the slot before the new one arrives, and goes back to the caller.
    std::unique_ptr<Remotable> previous = std::move(slot.object);
    slot.object = std::move(object);
    markWritten(*info, slot);
    return previous;
}

std::shared_ptr<ObjectArray> RemotableObject::objectArray(const QString &member) const
{
    return readableSlot(member).objects;
}

void RemotableObject::setObjectArray(const QString &member, std::shared_ptr<ObjectArray> array)
{
    const MemberInfo *info = nullptr;
    Slot &slot = writableSlot(member, MemberKind::ObjectArray, &info);
    // The array is shared; the caller's pointer and this slot see the same items.
    slot.objects = std::move(array);
    markWritten(*info, slot);
}

std::shared_ptr<ValueArray> RemotableObject::valueArray(const QString &member) const
{
    return readableSlot(member).values;
}

void RemotableObject::setValueArray(const QString &member, std::shared_ptr<ValueArray> array)
{
    const MemberInfo *info = nullptr;
    Slot &slot = writableSlot(member, MemberKind::ValueArray, &info);
    slot.values = std::move(array);
    markWritten(*info, slot);
}

std::shared_ptr<const XmlDocument> RemotableObject::xmlDocument(const QString &member) const
{
    return readableSlot(member).document;
}

void RemotableObject::setXmlDocument(const QString &member, std::shared_ptr<const XmlDocument> document)
{
    const MemberInfo *info = nullptr;
    Slot &slot = writableSlot(member, MemberKind::XmlDocument, &info);
    slot.document = std::move(document);
    markWritten(*info, slot);
}

bool RemotableObject::isStored(const QString &member) const
{
    const MemberInfo *info = nullptr;
    const Slot &slot = readableSlot(member, &info);
    // Required members always count as stored; optional ones only after a write.
    return !info->isOptional() || slot.specified;
}

bool RemotableObject::isSpecified(const QString &member) const
{
    return readableSlot(member).specified;
}

bool RemotableObject::isNil(const QString &member) const
{
    const MemberInfo *info = nullptr;
    const Slot &slot = readableSlot(member, &info);
    switch (info->kind) {
    case MemberKind::DateTime:
    case MemberKind::Decimal:
    case MemberKind::Object:
        // Object members are nil when their slot holds no object.
        return !slot.object;
    case MemberKind::ObjectArray:
        return !slot.objects;
    case MemberKind::ValueArray:
        return !slot.values;
    case MemberKind::XmlDocument:
        return !slot.document;
    case MemberKind::Text:
        // An empty text counts as nil, so "" and a null text are not told apart here.
        return slot.value.toString().isEmpty();
    default:
        // Other values are nil only when null, as a nillable member becomes after setValue with a
        // null variant.
        return slot.value.isNull();
    }
}

} // namespace soap
