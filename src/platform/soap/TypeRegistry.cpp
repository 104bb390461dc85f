/*
 * Records how generated classes, arrays and enumerations map to XML names and namespaces, plus
 * option text per class property, all under one mutex. Each register call appends an entry to a
 * deque and stores its position in a hash keyed by the type's address. Lookups by type are then a
 * hash probe, while lookups by XML name scan in registration order. Registering the same class,
 * array or enumeration twice throws. Entry pointers handed out stay valid because deques do not
 * move elements when appending.
 */
#include "TypeRegistry.h"

#include "OptionsText.h"

#include <stdexcept>

namespace soap {

int TypeRegistry::callCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void TypeRegistry::registerXSClass(const RemotableClass &cls, const QString &ns, const QString &internalName,
                                   const QString &externalName, bool scalar, MultiRefOption multiRef)
{
    QMutexLocker lock(&m_mutex);
    if (m_classIndex.contains(&cls))
        throw std::logic_error(("class registered twice: " + cls.unit() + "." + cls.name()).toStdString());
    // The index is taken before the push, so it equals the new entry's position in m_classes.
    m_classIndex.insert(&cls, m_classes.size());
    m_classes.push_back({&cls, ns, internalName, externalName, scalar, multiRef});
    ++m_calls;
}

void TypeRegistry::registerXSInfo(const ArrayType &array, const QString &ns, const QString &internalName,
                                  const QString &externalName)
{
    QMutexLocker lock(&m_mutex);
    // Arrays and enumerations share one index keyed by address, which is why the same check guards
    // both overloads.
    if (m_infoIndex.contains(&array))
        throw std::logic_error(("array registered twice: " + array.name()).toStdString());
    m_infoIndex.insert(&array, m_infos.size());
    m_infos.push_back({&array, nullptr, ns, internalName, externalName});
    ++m_calls;
}

void TypeRegistry::registerXSInfo(const EnumType &enumeration, const QString &ns, const QString &internalName,
                                  const QString &externalName)
{
    QMutexLocker lock(&m_mutex);
    if (m_infoIndex.contains(&enumeration))
        throw std::logic_error(("enumeration registered twice: " + enumeration.name()).toStdString());
    m_infoIndex.insert(&enumeration, m_infos.size());
    m_infos.push_back({nullptr, &enumeration, ns, internalName, externalName});
    ++m_calls;
}

void TypeRegistry::registerExternalPropName(const RemotableClass &cls, const QString &property, const QString &options)
{
    QMutexLocker lock(&m_mutex);
    // No duplicate check: QHash::insert replaces the earlier index for the same class and
    // property, so the newest options win in lookups while the older entry stays listed in
    // m_props.
    m_propIndex.insert(qMakePair(static_cast<const void *>(&cls), property), m_props.size());
    m_props.push_back({&cls, property, options});
    ++m_calls;
}

const ClassEntry *TypeRegistry::classEntry(const RemotableClass &cls) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_classIndex.find(&cls);
    // The pointer outlives the lock; it stays valid because entries are only ever appended.
    return it == m_classIndex.end() ? nullptr : &m_classes[it.value()];
}

const InfoEntry *TypeRegistry::infoEntry(const ArrayType &array) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_infoIndex.find(&array);
    return it == m_infoIndex.end() ? nullptr : &m_infos[it.value()];
}

const InfoEntry *TypeRegistry::infoEntry(const EnumType &enumeration) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_infoIndex.find(&enumeration);
    return it == m_infoIndex.end() ? nullptr : &m_infos[it.value()];
}

// Linear scan in registration order; several classes may share a namespace and XML name, so all
// matches are returned, an empty vector when none.
std::vector<const ClassEntry *> TypeRegistry::classesFor(const QString &ns, const QString &xmlName) const
{
    QMutexLocker lock(&m_mutex);
    std::vector<const ClassEntry *> found;
    for (const auto &entry : m_classes) {
        if (entry.ns == ns && entry.xmlName() == xmlName)
            found.push_back(&entry);
    }
    return found;
}

QString TypeRegistry::externalPropOptions(const RemotableClass &cls, const QString &property) const
{
    QMutexLocker lock(&m_mutex);
    // Walks from the class up its base chain, so an element class finds options registered on its
    // base; the nearest registration wins and an empty text means none anywhere.
    for (const RemotableClass *c = &cls; c; c = c->base()) {
        auto it = m_propIndex.find(qMakePair(static_cast<const void *>(c), property));
        if (it != m_propIndex.end())
            return m_props[it.value()].options;
    }
    return {};
}

QString TypeRegistry::arrayItemName(const RemotableClass &cls, const QString &property) const
{
    // Reads the ArrayItemName option out of that text; callers treat an empty result as no
    // registered name and pick a default.
    return optionValue(externalPropOptions(cls, property), QStringLiteral("ArrayItemName"));
}

} // namespace soap
