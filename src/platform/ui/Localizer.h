#pragma once
// Texts of the grid and editor controls (empty-grid text, date edit buttons, ...) from an
// optional localisation file. The file is INI: each section is one language entry, entries
// counted from 0 in ascending order of their section names; keys are the text identifiers:
//
//   [1033]                       ; entry 0
//   GridNoDataInfoText=<No data to display>
//   [1046]                       ; entry 1
//   GridNoDataInfoText=<Nenhum dado para exibir>
//
// While inactive, or for an identifier the entry lacks, a control keeps its built-in text.
#include <QHash>
#include <QString>
#include <QStringList>

namespace ui {

class Localizer {
public:
    // Loads the file and activates the given entry (the last one when there are fewer; none
    // when the file has none). Throws ui::Error when the file cannot be read.
    void loadFile(const QString &path, int entry);
    bool isActive() const { return m_active; }
    QString entryName() const { return m_entryName; }
    QString text(const QString &id, const QString &builtIn) const;

private:
    bool m_active = false;
    QString m_entryName;
    QHash<QString, QString> m_texts;
};

} // namespace ui
