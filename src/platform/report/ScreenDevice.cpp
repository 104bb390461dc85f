/*
 * Holds the screen pages of one report run. produce() asks the report for a fresh layout and sets
 * up one empty slot per page. page() draws a page into a display list on first request and keeps
 * it, so the pages drawn so far decide drawnPages() and byteSize(). findText() goes through
 * page(), so searching draws every page it passes.
 */
#include "ScreenDevice.h"

#include "Report.h"

namespace report {

ScreenDevice::ScreenDevice(Report &report) : m_report(report) {}

void ScreenDevice::produce()
{
    // Drops the lists of the earlier run before the new layout arrives, so no old drawing is kept
    // with a new page count.
    m_pages.clear();
    m_layout = m_report.prepare();
    m_pages.resize(std::size_t(m_layout->pageCount()));
}

const DisplayList &ScreenDevice::page(int index)
{
    // at() throws std::out_of_range for an index outside the current run.
    auto &slot = m_pages.at(std::size_t(index));
    if (!slot) {
        auto list = std::make_unique<DisplayList>(m_report.fonts().fonts());
        m_report.renderPage(*m_layout, index, *list);
        list->squeeze();
        slot = std::move(list);
    }
    return *slot;
}

int ScreenDevice::drawnPages() const
{
    int count = 0;
    for (const auto &page : m_pages)
        count += page ? 1 : 0;
    return count;
}

std::size_t ScreenDevice::byteSize() const
{
    // An estimate: one pointer per reserved slot plus what each drawn list reports.
    std::size_t size = m_pages.capacity() * sizeof(void *);
    for (const auto &page : m_pages)
        size += page ? page->byteSize() : 0;
    return size;
}

const std::vector<OutlineEntry> &ScreenDevice::outline() const
{
    static const std::vector<OutlineEntry> none;
    return m_layout ? m_layout->outline() : none;
}

QSizeF ScreenDevice::paperSizeMm() const
{
    return m_report.pageSettings().paperSizeMm();
}

int ScreenDevice::findText(const QString &text, int fromPage)
{
    const int count = pageCount();
    if (text.isEmpty() || count == 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        // Wraps round; from page 3 of 5 the order is 3, 4, 0, 1, 2.
        const int index = (fromPage + i) % count;
        if (page(index).containsText(text))
            return index;
    }
    return -1;
}

} // namespace report
