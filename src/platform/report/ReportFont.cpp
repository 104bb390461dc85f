#include "ReportFont.h"

namespace report {

QFont resolveFont(const FontSpec &wanted)
{
    QFont font;
    if (wanted.name.startsWith(QLatin1String("Device Font"), Qt::CaseInsensitive)) {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    } else if (wanted.name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(wanted.name);
    }
    font.setPointSizeF(wanted.size);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    // Metrics must not depend on the screen's hinting, or pages laid out for the screen would
    // differ from the printed ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int FontTable::indexOf(const FontSpec &wanted)
{
    const int found = m_specs.indexOf(wanted);
    if (found >= 0)
        return found;
    m_specs.append(wanted);
    m_fonts.append(resolveFont(wanted));
    return m_fonts.size() - 1;
}

} // namespace report
