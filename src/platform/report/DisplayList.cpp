/*
 * Records one page's drawing calls as fixed-size operations and replays them later at the
 * painter's resolution. Each text is appended to one shared character buffer and each image to an
 * image list. An operation points into these by offset, length or index, so squeeze may only free
 * spare capacity, never trim or reorder them. The font table is copied at construction, and replay
 * looks fonts up by the recorded index.
 */
#include "DisplayList.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace report {

DisplayList::DisplayList(const QList<QFont> &fonts) : m_fonts(fonts) {}

void DisplayList::text(const QRectF &r, int font, int flags, const QString &text)
{
    // An empty text records nothing, so texts() and containsText never see it.
    if (text.isEmpty())
        return;
    // The text's place is its start in m_chars plus its length in extra; coordinates narrow to
    // float.
    m_ops.push_back({Kind::Text, std::uint8_t(font), std::uint16_t(flags), float(r.x()), float(r.y()), float(r.width()),
                     float(r.height()), std::uint32_t(m_chars.size()), std::uint32_t(text.size())});
    m_chars.append(text);
}

void DisplayList::line(QPointF from, QPointF to, double weightPt)
{
    // The weight is kept in hundredths of a point: 0.75 pt is stored as 75.
    m_ops.push_back({Kind::Line, 0, 0, float(from.x()), float(from.y()), float(to.x()), float(to.y()), 0,
                     std::uint32_t(std::lround(weightPt * 100))});
}

void DisplayList::image(const QRectF &r, const QImage &image)
{
    m_ops.push_back({Kind::Image, 0, 0, float(r.x()), float(r.y()), float(r.width()), float(r.height()), 0,
                     std::uint32_t(m_images.size())});
    m_images.push_back(image);
}

void DisplayList::squeeze()
{
    m_ops.shrink_to_fit();
    m_chars.squeeze();
    m_images.shrink_to_fit();
}

void DisplayList::replay(QPainter &painter) const
{
    // Millimetres to device pixels, as in PainterCanvas: at 600 dpi k is 600 / 25.4 ≈ 23.6.
    const double k = painter.device()->logicalDpiX() / 25.4;
    int currentFont = -1;
    const QPen textPen(Qt::black);
    painter.setPen(textPen);
    for (const Op &op : m_ops) {
        switch (op.kind) {
        case Kind::Text: {
            if (op.font != currentFont) {
                painter.setFont(m_fonts.at(op.font));
                currentFont = op.font;
            }
            // Borrows the shared buffer without copying, which holds because m_chars does not
            // change during replay.
            const QString s = QString::fromRawData(m_chars.constData() + op.offset, qsizetype(op.extra));
            painter.drawText(QRectF(op.x * k, op.y * k, op.w * k, op.h * k), op.flags, s);
            break;
        }
        case Kind::Line: {
            QPen pen(Qt::black);
            // Hundredths back to points, then to millimetres (25.4 / 72) and to pixels: 75 at 600
            // dpi gives 0.75 × 0.3528 × 23.6 ≈ 6.25 px.
            pen.setWidthF(op.extra / 100.0 * 25.4 / 72.0 * k);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(op.x * k, op.y * k), QPointF(op.w * k, op.h * k));
            // Puts back the plain black pen so the next operation starts from it again.
            painter.setPen(textPen);
            break;
        }
        case Kind::Image:
            painter.drawImage(QRectF(op.x * k, op.y * k, op.w * k, op.h * k), m_images.at(op.extra));
            break;
        }
    }
}

bool DisplayList::containsText(const QString &needle, Qt::CaseSensitivity cs) const
{
    for (const Op &op : m_ops) {
        if (op.kind == Kind::Text
            && QStringView(m_chars.constData() + op.offset, qsizetype(op.extra)).contains(needle, cs))
            return true;
    }
    return false;
}

QStringList DisplayList::texts() const
{
    QStringList result;
    for (const Op &op : m_ops) {
        if (op.kind == Kind::Text)
            result.append(QString(m_chars.constData() + op.offset, qsizetype(op.extra)));
    }
    return result;
}

std::size_t DisplayList::byteSize() const
{
    // Counts allocated capacity, and each image only as sizeof(QImage), not its pixel data.
    return sizeof(*this) + m_ops.capacity() * sizeof(Op) + std::size_t(m_chars.capacity()) * sizeof(QChar)
        + m_images.capacity() * sizeof(QImage);
}

} // namespace report
