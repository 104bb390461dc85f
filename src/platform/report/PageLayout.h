#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace report {

class Band;

// Where one band prints: its row and its vertical place on the page.
struct BandPlacement
{
    const Band *band;
    int row;
    float topMm;
    float heightMm;
};

// A group header's entry in the preview outline.
struct OutlineEntry
{
    int page; // 0-based
    int level;
    QString caption;
};

// The page breaks of one run: every band placed, nothing drawn yet.
class PageLayout
{
public:
    int pageCount() const { return int(m_pageStarts.size()); }
    // The placements of a page, [first, last).
    std::pair<const BandPlacement *, const BandPlacement *> page(int index) const;
    const std::vector<OutlineEntry> &outline() const { return m_outline; }
    QDateTime printTime() const { return m_printTime; }

private:
    friend class Paginator;
    std::vector<BandPlacement> m_placements;
    std::vector<std::size_t> m_pageStarts;
    std::vector<OutlineEntry> m_outline;
    QDateTime m_printTime;
};

} // namespace report
