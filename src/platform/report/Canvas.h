#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace report {

// What report elements draw on. Coordinates are millimetres from the paper's top-left corner;
// fonts are indexes into the report's font table.
class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void text(const QRectF &rectMm, int font, int flags, const QString &text) = 0;
    virtual void line(QPointF fromMm, QPointF toMm, double weightPt) = 0;
    virtual void image(const QRectF &rectMm, const QImage &image) = 0;
};

// Draws straight into a painter (printer, PDF, benchmarks).
class PainterCanvas : public Canvas
{
public:
    PainterCanvas(QPainter &painter, const QList<QFont> &fonts);
    void text(const QRectF &rectMm, int font, int flags, const QString &text) override;
    void line(QPointF fromMm, QPointF toMm, double weightPt) override;
    void image(const QRectF &rectMm, const QImage &image) override;

private:
    QRectF toDevice(const QRectF &r) const { return {r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale}; }

    QPainter &m_painter;
    const QList<QFont> &m_fonts;
    double m_scale;
    int m_currentFont = -1;
};

} // namespace report
