/*
 * Writes and reads the bracketed options text. optionsText turns {("A","1"),("B","x")} into
 * [A="1", B="x"] and gives an empty string for no settings. optionValue finds one name's quoted
 * value.
 */
#include "OptionsText.h"

namespace soap {

QString optionsText(const std::vector<std::pair<QString, QString>> &settings)
{
    if (settings.empty())
        return {};
    QStringList parts;
    for (const auto &[name, value] : settings)
        parts << name + QStringLiteral("=\"") + value + QLatin1Char('"');
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString optionValue(const QString &options, const QString &name)
{
    const QString key = name + QStringLiteral("=\"");
    int from = 0;
    while ((from = options.indexOf(key, from)) >= 0) {
        // A match must start a setting, so looking up Name skips XName="…".
        const bool atStart = from == 0 || options[from - 1] == QLatin1Char('[') || options[from - 1] == QLatin1Char(' ');
        if (atStart) {
            const int start = from + int(key.size());
            const int end = options.indexOf(QLatin1Char('"'), start);
            // The value runs to the next quote; with no closing quote the result is empty.
            return end < 0 ? QString() : options.mid(start, end - start);
        }
        from += int(key.size());
    }
    return {};
}

} // namespace soap
