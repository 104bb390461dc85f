#pragma once

#include "NumberFormat.h"
#include "ReportFont.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace report {

class Canvas;
class DataPipeline;
class Group;
class Report;

// What an element sees while it is drawn: the band's row and the page being printed.
struct DrawContext
{
    const Report &report;
    int row;
    int page;
    int pageCount;
    QDateTime printTime;
    QPointF bandOrigin; // mm on the paper
    double bandHeight;
};

// A printable element of a band, placed in millimetres from the band's top-left corner.
class Element
{
public:
    Element(const QString &name, const QRectF &geometryMm);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    const QString &name() const { return m_name; }
    QRectF geometry() const { return m_geometry; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // A number free for the report's own code, 0 at creation.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Binds field names and fonts before a run.
    virtual void prepare(const DataPipeline * /*pipeline*/, FontTable & /*fonts*/) {}
    // Height from the band's top this element needs for a row; 0 when it never grows.
    virtual double requiredHeight(const DataPipeline * /*pipeline*/, int /*row*/) const { return 0; }
    virtual void draw(Canvas &canvas, const DrawContext &context) const = 0;

protected:
    QRectF placed(const DrawContext &context) const { return m_geometry.translated(context.bandOrigin); }

private:
    QString m_name;
    QRectF m_geometry;
    bool m_visible = true;
    int m_tag = 0;
};

// Base of every element that prints one text in a font with an alignment.
class TextElement : public Element
{
public:
    TextElement(const QString &name, const QRectF &geometryMm, const FontSpec &font, Qt::Alignment alignment);
    void prepare(const DataPipeline *pipeline, FontTable &fonts) override;
    void draw(Canvas &canvas, const DrawContext &context) const override;
    virtual QString text(const DrawContext &context) const = 0;
    const FontSpec &font() const { return m_font; }
    Qt::Alignment alignment() const { return m_alignment; }

protected:
    int textFlags() const;
    int fontIndex() const { return m_fontIndex; }

private:
    FontSpec m_font;
    Qt::Alignment m_alignment;
    int m_fontIndex = 0;
};

class Label : public TextElement
{
public:
    Label(const QString &name, const QRectF &geometryMm, const QString &caption, const FontSpec &font = {},
          Qt::Alignment alignment = Qt::AlignLeft);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    QString text(const DrawContext &) const override { return m_caption; }

private:
    QString m_caption;
};

// Resolves a field name of the pipeline once per run.
class FieldBinding
{
public:
    explicit FieldBinding(const QString &fieldName) : m_fieldName(fieldName) {}
    const QString &fieldName() const { return m_fieldName; }
    void bind(const DataPipeline *pipeline);
    int index() const { return m_index; }
    QVariant value(const DataPipeline *pipeline, int row) const;

private:
    QString m_fieldName;
    int m_index = -1;
};

// A field of the current row, through an optional number format.
class DBText : public TextElement
{
public:
    DBText(const QString &name, const QRectF &geometryMm, const QString &fieldName, const FontSpec &font = {},
           Qt::Alignment alignment = Qt::AlignLeft, const QString &displayFormat = {});
    void prepare(const DataPipeline *pipeline, FontTable &fonts) override;
    QString text(const DrawContext &context) const override;

private:
    FieldBinding m_field;
    NumberFormat m_format;
};

// Word-wrapping text that stretches its band when it needs more room; empty lines are kept.
class Memo : public TextElement
{
public:
    // With a field name it prints the field; otherwise its own lines.
    Memo(const QString &name, const QRectF &geometryMm, const QString &fieldName, const FontSpec &font = {},
         Qt::Alignment alignment = Qt::AlignLeft);
    void setLines(const QString &lines) { m_lines = lines; }
    void prepare(const DataPipeline *pipeline, FontTable &fonts) override;
    double requiredHeight(const DataPipeline *pipeline, int row) const override;
    QString text(const DrawContext &context) const override;
    void draw(Canvas &canvas, const DrawContext &context) const override;

private:
    QString textFor(const DataPipeline *pipeline, int row) const;
    QStringList wrap(const QString &text) const;
    double lineHeightMm() const;

    FieldBinding m_field;
    QString m_lines;
    QFont m_measureFont;
};

// The sum of a field over the rows of a group (started again at each group) or of the report.
class Sum : public TextElement
{
public:
    Sum(const QString &name, const QRectF &geometryMm, const QString &fieldName, const FontSpec &font = {},
        Qt::Alignment alignment = Qt::AlignRight, const QString &displayFormat = {}, const Group *resetGroup = nullptr);
    void prepare(const DataPipeline *pipeline, FontTable &fonts) override;
    QString text(const DrawContext &context) const override;

private:
    FieldBinding m_field;
    NumberFormat m_format;
    const Group *m_resetGroup;
};

class SystemValue : public TextElement
{
public:
    enum class Kind { PrintDateTime, PrintDate, PageNumber, PageCount, PageSetDesc };
    SystemValue(const QString &name, const QRectF &geometryMm, Kind kind, const FontSpec &font = {},
                Qt::Alignment alignment = Qt::AlignLeft);
    QString text(const DrawContext &context) const override;

private:
    Kind m_kind;
};

// A line drawn along the top (horizontal) or the left edge (vertical) of its box.
class Line : public Element
{
public:
    enum class Orientation { Horizontal, Vertical };
    Line(const QString &name, const QRectF &geometryMm, Orientation orientation, double weightPt = 0.75);
    // A vertical line that runs to the bottom of its band, however tall the band grew.
    void setToBandBottom(bool on) { m_toBandBottom = on; }
    void draw(Canvas &canvas, const DrawContext &context) const override;

private:
    Orientation m_orientation;
    double m_weightPt;
    bool m_toBandBottom = false;
};

class Image : public Element
{
public:
    Image(const QString &name, const QRectF &geometryMm);
    // Transparent pictures lose the colour of their bottom-left pixel, as bitmaps do.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void clearPicture() { setPicture(QImage()); }
    void setStretch(bool on) { m_stretch = on; }
    void setCenter(bool on) { m_center = on; }
    void setTransparent(bool on);
    void draw(Canvas &canvas, const DrawContext &context) const override;

private:
    void prepareDrawn();

    QImage m_picture;
    QImage m_drawn;
    std::vector<std::pair<qint64, QImage>> m_transparentCopies; // by the source's cache key
    bool m_stretch = false;
    bool m_center = false;
    bool m_transparent = false;
};

// Ticked when the field's text is "1".
class CheckBox : public Element
{
public:
    CheckBox(const QString &name, const QRectF &geometryMm, const QString &fieldName);
    void prepare(const DataPipeline *pipeline, FontTable &fonts) override;
    void draw(Canvas &canvas, const DrawContext &context) const override;

private:
    FieldBinding m_field;
};

} // namespace report
