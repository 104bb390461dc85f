/*
 * Writes CSV records to a QTextStream. Header names and row values both go through writeRecord,
 * and row values are first turned into text by valueText.
 */
#include "CsvWriter.h"

#include "ValueText.h"

#include <QTextStream>

namespace kadro::server {

// Quotes a field only when needed: a"b becomes "a""b", while text without special characters is
// returned unchanged.
QString CsvWriter::field(const QString &text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void CsvWriter::writeHeader(const QStringList &names)
{
    writeRecord(names);
}

void CsvWriter::writeRow(const QVariantList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QVariant &v : values)
        fields << valueText(v);
    writeRecord(fields);
}

void CsvWriter::writeRecord(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &f : fields)
        quoted << field(f);
    m_out << quoted.join(QLatin1Char(',')) << "\r\n";
}

} // namespace kadro::server
