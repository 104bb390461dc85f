#pragma once

#include "DisplayList.h"
#include "PageLayout.h"

#include <QSizeF>
#include <memory>
#include <vector>

namespace report {

class Report;

// The screen's pages of a run: page breaks worked out at once, each page drawn into a display
// list the first time it is asked for and kept.
class ScreenDevice
{
public:
    explicit ScreenDevice(Report &report);

    void produce();
    bool isProduced() const { return m_layout != nullptr; }
    int pageCount() const { return m_layout ? m_layout->pageCount() : 0; }
    const DisplayList &page(int index);
    int drawnPages() const;
    std::size_t byteSize() const;
    const std::vector<OutlineEntry> &outline() const;
    QSizeF paperSizeMm() const;
    // First page at or after `fromPage`, wrapping round, holding the text; -1 when none does.
    int findText(const QString &text, int fromPage);

private:
    Report &m_report;
    std::shared_ptr<const PageLayout> m_layout;
    std::vector<std::unique_ptr<DisplayList>> m_pages;
};

} // namespace report
