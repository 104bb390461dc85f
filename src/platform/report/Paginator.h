#pragma once

#include "PageLayout.h"

#include <QVariant>
#include <vector>

namespace report {

class Band;
class Report;

// Works out the page breaks of a run from band heights alone; nothing is drawn.
class Paginator
{
public:
    explicit Paginator(Report &report);
    PageLayout run();

private:
    void startPage(int row);
    void endPage();
    void put(const Band &band, int row);
    void place(const Band &band, int row, double top, double height);

    Report &m_report;
    PageLayout m_layout;
    double m_top = 0;
    double m_bottomLimit = 0;
    double m_footerTop = 0;
    double m_cursor = 0;
    int m_bodyBands = 0;
    int m_lastRow = -1;
};

} // namespace report
