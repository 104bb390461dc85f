/*
 * Reads one language section of an INI localisation file into a map of text identifiers, and
 * answers each control's text from that map, falling back to the built-in text.
 */
#include "Localizer.h"

#include "Abort.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace ui {

void Localizer::loadFile(const QString &path, int entry)
{
    if (!QFileInfo(path).isReadable())
        throw Error(QStringLiteral("Cannot open file \"%1\"").arg(path));
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        throw Error(QStringLiteral("Invalid localization file \"%1\"").arg(path));

    QStringList entries = file.childGroups();
    // String order: "1033" sorts before "1046", but "900" sorts after both.
    std::sort(entries.begin(), entries.end());
    m_texts.clear();
    m_entryName.clear();
    m_active = !entries.isEmpty();
    // This return must come before the clamp, whose upper bound would be -1 with no entries.
    if (!m_active)
        return;
    m_entryName = entries.at(std::clamp(entry, 0, int(entries.size()) - 1));
    file.beginGroup(m_entryName);
    for (const QString &key : file.childKeys())
        m_texts.insert(key, file.value(key).toString());
}

QString Localizer::text(const QString &id, const QString &builtIn) const
{
    if (!m_active)
        return builtIn;
    return m_texts.value(id, builtIn);
}

} // namespace ui
