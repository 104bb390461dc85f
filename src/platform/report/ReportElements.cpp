/*
 * Implements the printable elements of a band, each placed in millimetres from the band origin
 * given in a DrawContext and drawn onto a Canvas. A run calls prepare first. It registers the
 * element's font in the report's FontTable and binds field names to pipeline indexes, so draw and
 * requiredHeight can then read values by row. Text elements build a string through text() and
 * share one set of single-line, unclipped flags. Memo measures and wraps on a fixed 720 dpi image.
 * Image keeps its drawn, possibly transparent, copy ready before any draw.
 */
#include "ReportElements.h"

#include "Canvas.h"
#include "DataPipeline.h"
#include "Report.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

namespace report {

namespace {

// Every text measurement is taken at this resolution and divided by 720/25.4, about 28.35 pixels
// per mm, to get millimetres.
constexpr int MeasureDpi = 720;

// A resolution-independent yardstick for text: metrics taken at a fine resolution and turned
// into millimetres.
const QImage &measureDevice()
{
    // Built once on first use; a 1×1 mono image is enough because only its resolution is used by
    // the layout and metrics, not its pixels.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 720 / 0.0254 gives about 28346 dots per metre, the unit in which QImage stores
        // resolution.
        const int dpm = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

} // namespace

Element::Element(const QString &name, const QRectF &geometryMm) : m_name(name), m_geometry(geometryMm) {}

Element::~Element() = default;

TextElement::TextElement(const QString &name, const QRectF &geometryMm, const FontSpec &font, Qt::Alignment alignment)
    : Element(name, geometryMm), m_font(font), m_alignment(alignment)
{
}

void TextElement::prepare(const DataPipeline *, FontTable &fonts)
{
    // Equal FontSpecs share one index, so the table holds each distinct font once; draw passes
    // this index to the canvas, and it stays 0 until prepare runs.
    m_fontIndex = fonts.indexOf(m_font);
}

int TextElement::textFlags() const
{
    // Text wider than its box still prints whole, spilling past the edge the alignment points away from.
    return int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
}

void TextElement::draw(Canvas &canvas, const DrawContext &context) const
{
    // The whole box, moved to the band origin, goes to the canvas with the text; the font is named
    // only by its table index.
    canvas.text(placed(context), m_fontIndex, textFlags(), text(context));
}

Label::Label(const QString &name, const QRectF &geometryMm, const QString &caption, const FontSpec &font,
             Qt::Alignment alignment)
    : TextElement(name, geometryMm, font, alignment), m_caption(caption)
{
}

void FieldBinding::bind(const DataPipeline *pipeline)
{
    // Without a pipeline the index stays -1, which value() treats as unbound.
    m_index = pipeline ? pipeline->fieldIndex(m_fieldName) : -1;
}

QVariant FieldBinding::value(const DataPipeline *pipeline, int row) const
{
    // An unbound field or a negative row returns an empty QVariant without asking the pipeline.
    if (!pipeline || m_index < 0 || row < 0)
        return {};
    return pipeline->value(row, m_index);
}

DBText::DBText(const QString &name, const QRectF &geometryMm, const QString &fieldName, const FontSpec &font,
               Qt::Alignment alignment, const QString &displayFormat)
    : TextElement(name, geometryMm, font, alignment), m_field(fieldName), m_format(displayFormat)
{
}

void DBText::prepare(const DataPipeline *pipeline, FontTable &fonts)
{
    // The base registers the font, then the field is resolved against this run's pipeline.
    TextElement::prepare(pipeline, fonts);
    m_field.bind(pipeline);
}

QString DBText::text(const DrawContext &context) const
{
    // Reads the bound field at the context's row from the report's pipeline and renders it through
    // the display format.
    return formatValue(m_field.value(context.report.pipeline(), context.row), m_format);
}

Memo::Memo(const QString &name, const QRectF &geometryMm, const QString &fieldName, const FontSpec &font,
           Qt::Alignment alignment)
    : TextElement(name, geometryMm, font, alignment), m_field(fieldName)
{
}

void Memo::prepare(const DataPipeline *pipeline, FontTable &fonts)
{
    TextElement::prepare(pipeline, fonts);
    m_field.bind(pipeline);
    // The measuring font is resolved straight from the spec, not taken from the table; wrap and
    // lineHeightMm use it, so prepare must come before requiredHeight or draw, or they measure
    // with a default QFont.
    m_measureFont = resolveFont(font());
}

QString Memo::textFor(const DataPipeline *pipeline, int row) const
{
    // A memo without a field name prints the text given to setLines and ignores pipeline and row.
    if (m_field.fieldName().isEmpty())
        return m_lines;
    return defaultText(m_field.value(pipeline, row));
}

QString Memo::text(const DrawContext &context) const
{
    return textFor(context.report.pipeline(), context.row);
}

// Lines are broken once, on the fine yardstick, and placed at fixed steps, so the screen, the
// printer and the PDF file break and space them alike and the band's height always suffices.
QStringList Memo::wrap(const QString &text) const
{
    QStringList lines;
    // At 720 dpi one mm is about 28.35 px, so a 50 mm wide memo wraps at about 1417 px.
    const double mmToPx = MeasureDpi / 25.4;
    const double width = geometry().width() * mmToPx;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString plain = paragraph;
        // Splitting on '\n' leaves the '\r' of CRLF text at the end of each paragraph; it is
        // dropped before layout.
        if (plain.endsWith(QLatin1Char('\r')))
            plain.chop(1);
        if (plain.isEmpty()) {
            lines.append(QString()); // empty lines are kept
            continue;
        }
        QTextLayout layout(plain, m_measureFont, &measureDevice());
        QTextOption option;
        // Lines break at spaces where they can; a word longer than the box is cut wherever it
        // reaches the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString text = plain.mid(line.textStart(), line.textLength());
            // The spaces at which a line broke stay part of that line in the layout; they are
            // trimmed so they are not printed.
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            lines.append(text);
        }
        layout.endLayout();
    }
    return lines;
}

double Memo::lineHeightMm() const
{
    // Line spacing in 720 dpi pixels divided by 28.35 px/mm: a spacing of 113.4 px gives 4 mm per
    // line.
    return QFontMetricsF(m_measureFont, &measureDevice()).lineSpacing() / (MeasureDpi / 25.4);
}

double Memo::requiredHeight(const DataPipeline *pipeline, int row) const
{
    const QString value = textFor(pipeline, row);
    // An empty text asks for no extra height, so the band keeps its own size.
    if (value.isEmpty())
        return 0;
    // Measured from the band top, so the element's offset counts: a memo at 2 mm with 3 wrapped
    // lines of 4 mm needs 14 mm.
    return geometry().top() + wrap(value).size() * lineHeightMm();
}

void Memo::draw(Canvas &canvas, const DrawContext &context) const
{
    // Each line gets its own box one step tall, so spacing comes from lineHeightMm and not from
    // the canvas font, matching requiredHeight line for line.
    const QRectF box = placed(context);
    const double step = lineHeightMm();
    double top = box.top();
    for (const QString &line : wrap(text(context))) {
        canvas.text(QRectF(box.left(), top, box.width(), step), fontIndex(), textFlags(), line);
        top += step;
    }
}

Sum::Sum(const QString &name, const QRectF &geometryMm, const QString &fieldName, const FontSpec &font,
         Qt::Alignment alignment, const QString &displayFormat, const Group *resetGroup)
    : TextElement(name, geometryMm, font, alignment), m_field(fieldName), m_format(displayFormat),
      m_resetGroup(resetGroup)
{
}

void Sum::prepare(const DataPipeline *pipeline, FontTable &fonts)
{
    TextElement::prepare(pipeline, fonts);
    m_field.bind(pipeline);
}

QString Sum::text(const DrawContext &context) const
{
    // The report computes the total for the bound field index at this row; a null reset group
    // means the whole report.
    const double total = context.report.sum(m_field.index(), m_resetGroup, context.row);
    // Without a display format the number goes through the default conversion instead.
    return m_format.isEmpty() ? defaultText(total) : m_format.format(total);
}

SystemValue::SystemValue(const QString &name, const QRectF &geometryMm, Kind kind, const FontSpec &font,
                         Qt::Alignment alignment)
    : TextElement(name, geometryMm, font, alignment), m_kind(kind)
{
}

QString SystemValue::text(const DrawContext &context) const
{
    switch (m_kind) {
    case Kind::PrintDateTime:
        // Both date kinds put the day before the month; the page kinds print the context's numbers
        // as given.
        return context.printTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Kind::PrintDate:
        return context.printTime.toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::PageNumber:
        return QString::number(context.page);
    case Kind::PageCount:
        return QString::number(context.pageCount);
    case Kind::PageSetDesc:
        return QStringLiteral("Página %1 de %2").arg(context.page).arg(context.pageCount);
    }
    // Reached only for a Kind value outside the listed ones, which prints nothing.
    return {};
}

Line::Line(const QString &name, const QRectF &geometryMm, Orientation orientation, double weightPt)
    : Element(name, geometryMm), m_orientation(orientation), m_weightPt(weightPt)
{
}

void Line::draw(Canvas &canvas, const DrawContext &context) const
{
    const QRectF box = placed(context);
    if (m_orientation == Orientation::Horizontal) {
        canvas.line(box.topLeft(), box.topRight(), m_weightPt);
    } else {
        // When running to the band bottom, the line ignores its own height and ends at band origin
        // plus the band's current height, which can exceed the design height.
        const double bottom = m_toBandBottom ? context.bandOrigin.y() + context.bandHeight : box.bottom();
        canvas.line(box.topLeft(), QPointF(box.left(), bottom), m_weightPt);
    }
}

Image::Image(const QString &name, const QRectF &geometryMm) : Element(name, geometryMm) {}

void Image::setPicture(const QImage &picture)
{
    m_picture = picture;
    // m_drawn is rebuilt whenever the picture or the transparency changes, so draw only reads it.
    prepareDrawn();
}

void Image::setTransparent(bool on)
{
    m_transparent = on;
    // Copies made under the previous setting are dropped before the drawn image is rebuilt.
    m_transparentCopies.clear();
    prepareDrawn();
}

void Image::prepareDrawn()
{
    m_drawn = m_picture;
    // Opaque and null pictures are drawn as they are.
    if (!m_transparent || m_drawn.isNull())
        return;
    // Row events set the same few pictures again and again: each is made transparent once and
    // every page shares that copy instead of holding one per row.
    for (const auto &[sourceKey, drawn] : m_transparentCopies) {
        if (sourceKey == m_picture.cacheKey()) {
            m_drawn = drawn;
            return;
        }
    }
    // ARGB32 gives one writable 32-bit pixel with alpha per entry, which the scanline loop below
    // relies on.
    m_drawn = m_drawn.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel's colour is the key; every pixel exactly equal to it becomes fully
    // transparent.
    const QRgb key = m_drawn.pixel(0, m_drawn.height() - 1);
    for (int y = 0; y < m_drawn.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_drawn.scanLine(y));
        for (int x = 0; x < m_drawn.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    constexpr std::size_t kept = 8;
    // At most 8 copies are kept; when full, the one inserted first is evicted, whether or not it
    // was used recently.
    if (m_transparentCopies.size() == kept)
        m_transparentCopies.erase(m_transparentCopies.begin());
    m_transparentCopies.emplace_back(m_picture.cacheKey(), m_drawn);
}

void Image::draw(Canvas &canvas, const DrawContext &context) const
{
    // A null picture, never set or cleared, draws nothing.
    if (m_drawn.isNull())
        return;
    const QRectF box = placed(context);
    // Without stretching the picture keeps its own size at 96 dpi.
    QSizeF size = m_stretch ? QSizeF(m_drawn.size()).scaled(box.size(), Qt::KeepAspectRatio)
                            : QSizeF(m_drawn.width() * 25.4 / 96.0, m_drawn.height() * 25.4 / 96.0);
    // The target starts at the box's top-left corner. Stretching fits a 200×100 px picture into a
    // 50×50 mm box as 50×25 mm, while unstretched 96 px become 25.4 mm whatever the box size.
    QRectF target(box.topLeft(), size);
    // Centring moves the target so its centre sits on the box's centre, keeping its size.
    if (m_center)
        target.moveCenter(box.center());
    canvas.image(target, m_drawn);
}

CheckBox::CheckBox(const QString &name, const QRectF &geometryMm, const QString &fieldName)
    : Element(name, geometryMm), m_field(fieldName)
{
}

void CheckBox::prepare(const DataPipeline *pipeline, FontTable &)
{
    m_field.bind(pipeline);
}

void CheckBox::draw(Canvas &canvas, const DrawContext &context) const
{
    const QRectF box = placed(context);
    // The square's side is the box's shorter side, centred along the other one: a 20×10 mm box
    // gives a 10 mm square 5 mm from the left edge.
    const double side = std::min(box.width(), box.height());
    const QRectF square(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side);
    constexpr double weight = 0.75;
    canvas.line(square.topLeft(), square.topRight(), weight);
    canvas.line(square.topRight(), square.bottomRight(), weight);
    canvas.line(square.bottomRight(), square.bottomLeft(), weight);
    canvas.line(square.bottomLeft(), square.topLeft(), weight);
    // The tick is drawn only when the field's default text is exactly "1".
    if (defaultText(m_field.value(context.report.pipeline(), context.row)) == QLatin1String("1")) {
        // The three points are fractions of the side, so the check mark scales with the square.
        const QPointF a(square.left() + side * 0.2, square.top() + side * 0.55);
        const QPointF b(square.left() + side * 0.42, square.top() + side * 0.78);
        const QPointF c(square.left() + side * 0.8, square.top() + side * 0.22);
        canvas.line(a, b, 1.5);
        canvas.line(b, c, 1.5);
    }
}

} // namespace report
