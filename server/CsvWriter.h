#pragma once
#include <QStringList>
#include <QVariantList>

class QTextStream;

namespace kadro::server {

// RFC 4180 rows: fields with a comma, a quote or a line break are quoted, quotes doubled, every
// record ends with CR LF. Values are written as valueText gives them.
class CsvWriter {
public:
    explicit CsvWriter(QTextStream &out) : m_out(out) {}

    void writeHeader(const QStringList &names);
    void writeRow(const QVariantList &values);

    static QString field(const QString &text);
private:
    void writeRecord(const QStringList &fields);
    QTextStream &m_out;
};

} // namespace kadro::server
