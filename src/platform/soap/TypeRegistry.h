#pragma once

#include "RemotableTypes.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <deque>
#include <vector>

namespace soap {

enum class MultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

struct ClassEntry
{
    const RemotableClass *cls = nullptr;
    QString ns;
    QString internalName;
    QString externalName; // empty when equal to the internal name
    bool scalar = false;
    MultiRefOption multiRef = MultiRefOption::ocDefault;

    QString xmlName() const { return externalName.isEmpty() ? internalName : externalName; }
};

// An array or enumeration type.
struct InfoEntry
{
    const ArrayType *array = nullptr;
    const EnumType *enumeration = nullptr;
    QString ns;
    QString internalName;
    QString externalName;

    QString xmlName() const { return externalName.isEmpty() ? internalName : externalName; }
};

struct ExternalPropEntry
{
    const RemotableClass *cls = nullptr;
    QString property;
    QString options;
};

// Classes, arrays, enumerations and member options by XML name and namespace. Entries keep their
// address for the registry's lifetime; every call locks, so lookups may come from any thread.
class TypeRegistry
{
public:
    void registerXSClass(const RemotableClass &cls, const QString &ns, const QString &internalName,
                         const QString &externalName, bool scalar = false,
                         MultiRefOption multiRef = MultiRefOption::ocDefault);
    void registerXSInfo(const ArrayType &array, const QString &ns, const QString &internalName,
                        const QString &externalName);
    void registerXSInfo(const EnumType &enumeration, const QString &ns, const QString &internalName,
                        const QString &externalName);
    void registerExternalPropName(const RemotableClass &cls, const QString &property, const QString &options);

    const ClassEntry *classEntry(const RemotableClass &cls) const;
    const InfoEntry *infoEntry(const ArrayType &array) const;
    const InfoEntry *infoEntry(const EnumType &enumeration) const;
    // Every class bound to one XML type, in registration order (content class first).
    std::vector<const ClassEntry *> classesFor(const QString &ns, const QString &xmlName) const;
    // The options text registered for a property, looked up through the element class's base.
    QString externalPropOptions(const RemotableClass &cls, const QString &property) const;
    QString arrayItemName(const RemotableClass &cls, const QString &property) const;

    // Listings for inspection once registration is over.
    const std::deque<ClassEntry> &classes() const { return m_classes; }
    const std::deque<InfoEntry> &infos() const { return m_infos; }
    const std::deque<ExternalPropEntry> &externalProps() const { return m_props; }
    int callCount() const;

private:
    mutable QMutex m_mutex;
    std::deque<ClassEntry> m_classes;
    std::deque<InfoEntry> m_infos;
    std::deque<ExternalPropEntry> m_props;
    QHash<const void *, size_t> m_classIndex;
    QHash<const void *, size_t> m_infoIndex;
    QHash<QPair<const void *, QString>, size_t> m_propIndex;
    int m_calls = 0;
};

} // namespace soap
