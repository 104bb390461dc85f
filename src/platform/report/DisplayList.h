#pragma once

#include "Canvas.h"

#include <QFont>
#include <QList>
#include <cstdint>
#include <vector>

namespace report {

// One page recorded as a compact list of drawing operations, replayed onto any painter. The
// texts of the page share one character buffer so a page costs little more than its text.
class DisplayList : public Canvas
{
public:
    explicit DisplayList(const QList<QFont> &fonts);

    void text(const QRectF &rectMm, int font, int flags, const QString &text) override;
    void line(QPointF fromMm, QPointF toMm, double weightPt) override;
    void image(const QRectF &rectMm, const QImage &image) override;

    // Frees the slack left by recording.
    void squeeze();
    void replay(QPainter &painter) const;
    bool containsText(const QString &needle, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    QStringList texts() const;
    std::size_t byteSize() const;

private:
    enum class Kind : std::uint8_t { Text, Line, Image };
    struct Op
    {
        Kind kind;
        std::uint8_t font;
        std::uint16_t flags;
        float x, y, w, h; // a line keeps its end point in w, h and its weight in pt in `extra`
        std::uint32_t offset;
        std::uint32_t extra; // text length, image index, line weight in hundredths of a point
    };

    QList<QFont> m_fonts;
    std::vector<Op> m_ops;
    QString m_chars;
    std::vector<QImage> m_images;
};

} // namespace report
