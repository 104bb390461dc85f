#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <deque>
#include <vector>

namespace soap {

// Schema flags of a member, held in the property's index.
enum MemberFlag : unsigned {
    NoFlags = 0,
    Optional = 1,     // may be absent; stored only once specified
    Nillable = 4,     // may be present as nil
    ElementRef = 128, // reference to a global schema element
};

enum class MemberKind {
    Text,
    Int32,
    Int16,
    UInt8,
    Int64,
    Double,
    Bool,
    Any,
    Enumeration,
    DateTime,    // owned XsDateTime
    Decimal,     // owned XsDecimal
    Object,      // owned generated object
    ObjectArray, // shared array, elements owned
    ValueArray,  // shared array of values (text, int, any, bytes, enumeration)
    XmlDocument, // counted reference
};

bool isObjectKind(MemberKind kind);
bool isValueKind(MemberKind kind);

class RemotableClass;
class ArrayType;
class EnumType;

struct MemberInfo
{
    QString name;
    MemberKind kind = MemberKind::Text;
    unsigned flags = NoFlags;
    const RemotableClass *classType = nullptr; // Object
    const ArrayType *arrayType = nullptr;      // ObjectArray, ValueArray
    const EnumType *enumType = nullptr;        // Enumeration

    bool isOptional() const { return flags & Optional; }
    bool isNillable() const { return flags & Nillable; }
};

// Scalar element types of value arrays.
enum class ValueItemKind { Text, Int32, Any, Byte, Enumeration };

class ArrayType
{
public:
    ArrayType(QString name, const RemotableClass *elementClass);
    ArrayType(QString name, ValueItemKind itemKind, const EnumType *enumType = nullptr);

    const QString &name() const { return m_name; }
    bool holdsObjects() const { return m_elementClass != nullptr; }
    const RemotableClass *elementClass() const { return m_elementClass; }
    ValueItemKind itemKind() const { return m_itemKind; }
    const EnumType *enumType() const { return m_enumType; }

private:
    QString m_name;
    const RemotableClass *m_elementClass = nullptr;
    ValueItemKind m_itemKind = ValueItemKind::Text;
    const EnumType *m_enumType = nullptr;
};

class EnumType
{
public:
    EnumType(QString name, QStringList values) : m_name(std::move(name)), m_values(std::move(values)) {}
    const QString &name() const { return m_name; }
    const QStringList &values() const { return m_values; }
    // Case-sensitive, as on the wire; -1 when the name is not a value.
    int ordinal(const QString &valueName) const { return m_values.indexOf(valueName); }

private:
    QString m_name;
    QStringList m_values;
};

// A generated class: its own members, or none when it only rebinds its base (element class).
class RemotableClass
{
public:
    RemotableClass(QString unit, QString name, const RemotableClass *base = nullptr);

    const QString &unit() const { return m_unit; }
    const QString &name() const { return m_name; }
    const RemotableClass *base() const { return m_base; }
    // Members in schema order, the base's for an element class.
    const std::vector<MemberInfo> &members() const;
    int memberIndex(const QString &name) const;
    const MemberInfo &member(const QString &name) const;
    // Whether the class overrides the destructor to release what it owns.
    bool ownsObjects() const;

    void addMember(MemberInfo member);

private:
    QString m_unit;
    QString m_name;
    const RemotableClass *m_base;
    std::vector<MemberInfo> m_members;
};

enum class ParamDirection { In, InOut, Out };

struct ParamType
{
    QString name;  // "text", "int32", ... or a type of the unit
    ParamDirection direction = ParamDirection::In;
    QString typeName;
};

struct OperationType
{
    QString name;
    std::vector<ParamType> params;
    QString resultType; // empty: returns nothing
};

class InterfaceType
{
public:
    InterfaceType(QString unit, QString name, QUuid guid) : m_unit(std::move(unit)), m_name(std::move(name)), m_guid(guid) {}
    const QString &unit() const { return m_unit; }
    const QString &name() const { return m_name; }
    const QUuid &guid() const { return m_guid; }
    const std::vector<OperationType> &operations() const { return m_operations; }
    void addOperation(OperationType op) { m_operations.push_back(std::move(op)); }

private:
    QString m_unit;
    QString m_name;
    QUuid m_guid;
    std::vector<OperationType> m_operations;
};

// Owns the types one binding unit declares; registries only point at them.
class Unit
{
public:
    explicit Unit(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    RemotableClass &addClass(const QString &name, const RemotableClass *base = nullptr);
    ArrayType &addArray(ArrayType type);
    EnumType &addEnum(EnumType type);
    InterfaceType &addInterface(const QString &name, const QUuid &guid);

    const RemotableClass *findClass(const QString &name) const;
    const ArrayType *findArray(const QString &name) const;
    const EnumType *findEnum(const QString &name) const;

    const std::deque<RemotableClass> &classes() const { return m_classes; }
    const std::deque<ArrayType> &arrays() const { return m_arrays; }
    const std::deque<EnumType> &enums() const { return m_enums; }
    const std::deque<InterfaceType> &interfaces() const { return m_interfaces; }

private:
    QString m_name;
    std::deque<RemotableClass> m_classes;
    std::deque<ArrayType> m_arrays;
    std::deque<EnumType> m_enums;
    std::deque<InterfaceType> m_interfaces;
};

} // namespace soap
