/*
 * Draws report elements straight onto a QPainter, converting millimetres to device pixels with a
 * scale fixed at construction from the device's logical DPI.
 */
#include "Canvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace report {

PainterCanvas::PainterCanvas(QPainter &painter, const QList<QFont> &fonts)
    : m_painter(painter), m_fonts(fonts), m_scale(painter.device()->logicalDpiX() / 25.4)
{
}

void PainterCanvas::text(const QRectF &rectMm, int font, int flags, const QString &text)
{
    // Sets the font only when it changes, so nothing else may change the painter's font while this
    // canvas is in use.
    if (font != m_currentFont) {
        m_painter.setFont(m_fonts.at(font));
        m_currentFont = font;
    }
    m_painter.drawText(toDevice(rectMm), flags, text);
}

void PainterCanvas::line(QPointF fromMm, QPointF toMm, double weightPt)
{
    const QPen saved = m_painter.pen();
    QPen pen(Qt::black);
    // Points to millimetres to pixels: 1 pt is 0.3528 mm, about 8.3 px at 600 dpi.
    pen.setWidthF(weightPt * 25.4 / 72.0 * m_scale);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(fromMm * m_scale, toMm * m_scale);
    m_painter.setPen(saved);
}

void PainterCanvas::image(const QRectF &rectMm, const QImage &image)
{
    m_painter.drawImage(toDevice(rectMm), image);
}

} // namespace report
