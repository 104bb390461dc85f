#pragma once

#include "ReportElements.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class DataPipeline;

// A horizontal strip of a page; it never splits across pages.
class Band
{
public:
    explicit Band(double heightMm = 0) : m_height(heightMm) {}

    double height() const { return m_height; }
    void setHeight(double heightMm) { m_height = heightMm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    template<class T, class... Args>
    T &add(Args &&...args)
    {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T &ref = *element;
        m_elements.push_back(std::move(element));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }

    // The band's height for a row: its own height, or more when a stretching element needs it.
    double heightFor(const DataPipeline *pipeline, int row) const;
    bool stretches() const { return m_stretches; }
    void prepare(const DataPipeline *pipeline, FontTable &fonts);

    // Runs before the band prints, with the report on the band's row; it may change captions
    // and pictures of this band.
    std::function<void()> beforePrint;

private:
    double m_height;
    bool m_visible = true;
    bool m_stretches = false;
    std::vector<std::unique_ptr<Element>> m_elements;
};

// Rows with the same value of a field, between a header and a footer band.
class Group
{
public:
    explicit Group(const QString &breakField) : m_breakField(breakField) {}
    const QString &breakField() const { return m_breakField; }
    Band &header() { return m_header; }
    Band &footer() { return m_footer; }
    const Band &header() const { return m_header; }
    const Band &footer() const { return m_footer; }

private:
    QString m_breakField;
    Band m_header;
    Band m_footer;
};

} // namespace report
