#pragma once

#include <QDateTime>
#include <QString>

namespace soap {

// Root of everything a remotable object may own: generated objects, date-time and
// decimal values. Owners release through this virtual destructor.
class Remotable
{
public:
    Remotable() = default;
    Remotable(const Remotable &) = delete;
    Remotable &operator=(const Remotable &) = delete;
    virtual ~Remotable() = default;
};

// xs:dateTime held as an owned object, as the wire types of the services expect.
class XsDateTime : public Remotable
{
public:
    explicit XsDateTime(QDateTime value = {}) : m_value(std::move(value)) {}
    const QDateTime &value() const { return m_value; }
    void setValue(const QDateTime &value) { m_value = value; }
    QString toXml() const;

private:
    QDateTime m_value;
};

// xs:decimal kept as its canonical text so no digit is lost to binary floating point.
class XsDecimal : public Remotable
{
public:
    explicit XsDecimal(QString text = QStringLiteral("0"));
    const QString &text() const { return m_text; }
    // Accepts an optional sign, digits and at most one full stop; anything else is refused.
    static bool isValid(const QString &text);

private:
    QString m_text;
};

// The schema document that a returned data set embeds; shared by counted reference.
class XmlDocument
{
public:
    explicit XmlDocument(QString text = {}) : m_text(std::move(text)) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace soap
