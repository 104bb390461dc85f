/*
 * Turns an xs:dateTime into XML text and checks decimal text on construction, so XsDecimal never
 * holds a malformed value.
 */
#include "Remotable.h"

#include <QRegularExpression>
#include <stdexcept>

namespace soap {

QString XsDateTime::toXml() const
{
    if (!m_value.isValid())
        return {};
    // Milliseconds are written only when nonzero; an invalid date-time gives empty text.
    return m_value.toString(m_value.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

XsDecimal::XsDecimal(QString text) : m_text(std::move(text))
{
    if (!isValid(m_text))
        throw std::invalid_argument("not a decimal: " + m_text.toStdString());
}

bool XsDecimal::isValid(const QString &text)
{
    // Accepts "1.", ".5" and "-3"; refuses ".", "" and exponents.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return pattern.match(text).hasMatch();
}

} // namespace soap
