/*
 * Turns the report's bands and rows into a PageLayout without drawing anything. run walks the
 * rows, finds group breaks and calls put for each group footer, group header, detail and summary
 * band in order. put starts a new page when a band would cross into the page footer, and startPage
 * and endPage place the page header and footer. The cursor, body-band count and last row are state
 * shared by these calls. m_layout is moved out at the end, so one Paginator makes one run.
 */
#include "Paginator.h"

#include "Report.h"

namespace report {

std::pair<const BandPlacement *, const BandPlacement *> PageLayout::page(int index) const
{
    // at() rejects an index past the last page; a page ends where the next one starts, or at the
    // end of all placements.
    const std::size_t first = m_pageStarts.at(std::size_t(index));
    const std::size_t last = std::size_t(index) + 1 < m_pageStarts.size() ? m_pageStarts[std::size_t(index) + 1]
                                                                          : m_placements.size();
    return {m_placements.data() + first, m_placements.data() + last};
}

Paginator::Paginator(Report &report) : m_report(report) {}

PageLayout Paginator::run()
{
    const PageSettings &page = m_report.pageSettings();
    const double paperHeight = page.paperSizeMm().height();
    m_top = page.marginsMm.top();
    // The body stops above the page footer, which keeps the same place on every page.
    m_footerTop = paperHeight - page.marginsMm.bottom() - (m_report.footer().isVisible() ? m_report.footer().height() : 0);
    m_bottomLimit = m_footerTop;
    m_layout.m_printTime = QDateTime::currentDateTime();

    DataPipeline *pipeline = m_report.pipeline();
    const int rows = pipeline ? pipeline->rowCount() : 0;
    if (rows == 0) {
        // No data: one blank page.
        m_layout.m_pageStarts.push_back(0);
        return std::move(m_layout);
    }

    const auto &groups = m_report.groups();
    const int levels = int(groups.size());
    const std::vector<int> &fields = m_report.groupFields();
    std::vector<QVariant> keys(static_cast<std::size_t>(levels));

    startPage(0);
    for (int row = 0; row < rows; ++row) {
        // changed ends as the outermost level whose key differs from the previous row's. Every
        // level changes at row 0, and with no groups changed stays at levels, so the loops below
        // do nothing. Example: keys (A,x) then (A,y) give 1. An unbound field reads as an invalid
        // key on every row, so it never breaks.
        int changed = levels;
        for (int level = 0; level < levels; ++level) {
            const QVariant key = fields[std::size_t(level)] >= 0 ? pipeline->value(row, fields[std::size_t(level)]) : QVariant();
            if (row == 0 || key != keys[std::size_t(level)]) {
                changed = level;
                break;
            }
        }
        if (row > 0) {
            // Groups close innermost first, on the previous row, so their footers show the
            // finished group's values.
            for (int level = levels - 1; level >= changed; --level)
                put(groups[std::size_t(level)]->footer(), row - 1);
        }
        for (int level = changed; level < levels; ++level) {
            const int field = fields[std::size_t(level)];
            keys[std::size_t(level)] = field >= 0 ? pipeline->value(row, field) : QVariant();
            put(groups[std::size_t(level)]->header(), row);
            // Taken after put, so the entry names the page the header landed on, even when the
            // header forced a new page.
            m_layout.m_outline.push_back({m_layout.pageCount() - 1, level, defaultText(keys[std::size_t(level)])});
        }
        put(m_report.detail(), row);
    }
    // After the last row every group closes, then the summary prints.
    for (int level = levels - 1; level >= 0; --level)
        put(groups[std::size_t(level)]->footer(), rows - 1);
    put(m_report.summary(), rows - 1);
    endPage();
    return std::move(m_layout);
}

void Paginator::place(const Band &band, int row, double top, double height)
{
    m_layout.m_placements.push_back({&band, row, float(top), float(height)});
}

void Paginator::startPage(int row)
{
    m_layout.m_pageStarts.push_back(m_layout.m_placements.size());
    m_cursor = m_top;
    m_bodyBands = 0;
    const Band &header = m_report.header();
    if (header.isVisible()) {
        // The page header is sized for the row of the page's first band.
        const double height = header.heightFor(m_report.pipeline(), row);
        place(header, row, m_cursor, height);
        m_cursor += height;
    }
}

void Paginator::endPage()
{
    const Band &footer = m_report.footer();
    if (footer.isVisible())
        place(footer, m_lastRow, m_footerTop, footer.height());
}

void Paginator::put(const Band &band, int row)
{
    if (!band.isVisible())
        return;
    const double height = band.heightFor(m_report.pipeline(), row);
    // A band that does not fit goes whole to the next page; one taller than a page prints
    // alone on its page rather than forever moving on.
    constexpr double tolerance = 1e-6;
    // m_bodyBands is zero right after startPage, and the page header is not counted, so the first
    // body band on a page never moves on. Example: cursor 250, limit 280, a 40 mm band goes to the
    // next page.
    if (m_cursor + height > m_bottomLimit + tolerance && m_bodyBands > 0) {
        endPage();
        startPage(row);
    }
    place(band, row, m_cursor, height);
    m_cursor += height;
    ++m_bodyBands;
    m_lastRow = row;
}

} // namespace report
