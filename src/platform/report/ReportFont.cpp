#include "ReportFont.h"

namespace report {

QFont resolveFont(const FontSpec &spec)
{
    QFont font;
    if (spec.name.startsWith(QLatin1String("Device Font"), Qt::CaseInsensitive)) {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    } else if (spec.name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(spec.name);
    }
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Metrics must not depend on the screen's hinting, or pages laid out for the screen would
    // differ from the printed ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int FontTable::indexOf(const FontSpec &spec)
{
    const int found = m_specs.indexOf(spec);
    if (found >= 0)
        return found;
    m_specs.append(spec);
    m_fonts.append(resolveFont(spec));
    return m_fonts.size() - 1;
}

} // namespace report
