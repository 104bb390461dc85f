#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace report {

// A font as a report layout names it.
struct FontSpec
{
    QString name = QStringLiteral("Arial");
    double size = 8;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontSpec &) const = default;
};

// The real font drawn for a layout's font name: "Arial" is Liberation Sans (same metrics), the
// printer's "Device Font 10cpi" is a fixed-pitch face (10 cpi at its nominal 12 pt).
QFont resolveFont(const FontSpec &wanted);

// The fonts of one report, referred to by index from elements and display lists.
class FontTable
{
public:
    int indexOf(const FontSpec &wanted);
    const QList<QFont> &fonts() const { return m_fonts; }

private:
    QList<FontSpec> m_specs;
    QList<QFont> m_fonts;
};

} // namespace report
