/*
 * Holds a banded report's bands, groups, data source and output settings, and drives each print.
 * prepare resets the run state and runs the report's event. It then prepares every band, binds the
 * group break fields and asks Paginator for the page breaks. renderPage draws one page's
 * placements and runs each band's event on its row. While pages render, currentValue, sum and
 * groupStart read the pipeline at the row renderPage set. print picks screen, PDF or printer, and
 * printTo and exportPdf both draw through drawPages.
 */
#include "Report.h"

#include "Canvas.h"
#include "Paginator.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <utility>

namespace report {

QSizeF PageSettings::paperSizeMm() const
{
    const QSizeF portrait = paper.size(QPageSize::Millimeter);
    // QPageSize gives portrait dimensions; landscape swaps width and height.
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

Report::Report()
{
    // m_allowPrintToFile is read when the dialog opens, so later setAllowPrintToFile calls still
    // take effect.
    printDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, m_allowPrintToFile);
        return dialog.exec() == QDialog::Accepted;
    };
}

Report::~Report()
{
    // The target is told to drop its pointer to this report.
    if (m_screenTarget)
        m_screenTarget->reportDestroyed();
}

Group &Report::addGroup(const QString &breakField)
{
    m_groups.push_back(std::make_unique<Group>(breakField));
    return *m_groups.back();
}

void Report::setPipeline(DataPipeline *pipeline)
{
    // Drops any owned adapter; the report never frees a pipeline set this way.
    m_ownPipeline.reset();
    m_pipeline = pipeline;
}

void Report::setModel(const QAbstractItemModel *model)
{
    m_ownPipeline = std::make_unique<ModelPipeline>(model);
    m_pipeline = m_ownPipeline.get();
}

void Report::setDeviceType(const QString &deviceType)
{
    // Names compare with case, so "screen" is rejected.
    if (deviceType != QLatin1String("Screen") && deviceType != QLatin1String("Printer")
        && deviceType != QLatin1String("PDFFile"))
        throw ReportError("Dispositivo de saída desconhecido: " + deviceType.toStdString());
    m_deviceType = deviceType;
}

void Report::forEachBand(const std::function<void(const Band &)> &visit) const
{
    // Visits every band once: page header, group headers outer to inner, detail, group footers in
    // the same order, summary, page footer.
    visit(m_header);
    for (const auto &group : m_groups)
        visit(group->header());
    visit(m_detail);
    for (const auto &group : m_groups)
        visit(group->footer());
    visit(m_summary);
    visit(m_footer);
}

void Report::forEachBand(const std::function<void(Band &)> &visit)
{
    // The bands are this report's own, so they may be handed out for change.
    std::as_const(*this).forEachBand([&visit](const Band &band) { visit(const_cast<Band &>(band)); });
}

std::shared_ptr<const PageLayout> Report::prepare()
{
    // Clears the row and the running totals of any earlier run, so sums start fresh.
    m_currentRow = -1;
    m_runningSums.clear();
    if (beforePrint)
        beforePrint();
    forEachBand([this](Band &band) { band.prepare(m_pipeline, m_fonts); });
    m_groupFields.clear();
    // Must come before the Paginator runs, since run() reads groupFields to find the breaks.
    for (const auto &group : m_groups)
        m_groupFields.push_back(m_pipeline ? m_pipeline->fieldIndex(group->breakField()) : -1);
    return std::make_shared<const PageLayout>(Paginator(*this).run());
}

void Report::renderPage(const PageLayout &layout, int pageIndex, Canvas &canvas)
{
    const auto [first, last] = layout.page(pageIndex);
    const double left = m_page.marginsMm.left();
    for (const BandPlacement *p = first; p != last; ++p) {
        // Set before the band's event, so currentValue and moveTo see this placement's row; a band
        // placed several times runs its event each time.
        m_currentRow = p->row;
        if (m_pipeline && p->row >= 0)
            m_pipeline->moveTo(p->row);
        if (p->band->beforePrint)
            p->band->beforePrint();
        // Page numbers handed to elements are 1-based.
        const DrawContext context{*this, p->row, pageIndex + 1, layout.pageCount(), layout.printTime(),
                                  QPointF(left, p->topMm), p->heightMm};
        for (const auto &element : p->band->elements()) {
            if (element->isVisible())
                element->draw(canvas, context);
        }
    }
}

QVariant Report::currentValue(const QString &fieldName) const
{
    // Before any page renders, or with no pipeline, every field reads as NULL.
    if (!m_pipeline || m_currentRow < 0)
        return {};
    const int field = m_pipeline->fieldIndex(fieldName);
    return field >= 0 ? m_pipeline->value(m_currentRow, field) : QVariant();
}

int Report::groupLevel(const Group *group) const
{
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].get() == group)
            return int(i);
    }
    return -1;
}

int Report::groupStart(int level, int row) const
{
    // Two rows share a group at this level when every bound break field from the outermost level
    // down to it is equal; unbound fields (-1) never split a group.
    auto sameGroup = [this, level](int a, int b) {
        for (int l = 0; l <= level; ++l) {
            const int field = m_groupFields[std::size_t(l)];
            if (field >= 0 && m_pipeline->value(a, field) != m_pipeline->value(b, field))
                return false;
        }
        return true;
    };
    // Walks back one row at a time. With keys (A,x),(A,x),(A,y), level 1 from row 2 gives 2 and
    // from row 1 gives 0; level 0 from row 2 gives 0.
    int start = row;
    while (start > 0 && sameGroup(start - 1, row))
        --start;
    return start;
}

double Report::sum(int field, const Group *resetGroup, int row) const
{
    if (!m_pipeline || field < 0 || row < 0)
        return 0;
    // A reset group not in this report counts as -1, a total over the whole report.
    const int level = resetGroup ? groupLevel(resetGroup) : -1;
    const int start = level >= 0 ? groupStart(level, row) : 0;
    // Pages are mostly drawn in order: a total carries on from the row it last reached, adding
    // in the same order as a fresh count would, so a running total costs one addition per row.
    auto running = std::find_if(m_runningSums.begin(), m_runningSums.end(),
                                [&](const RunningSum &r) { return r.field == field && r.level == level; });
    if (running == m_runningSums.end())
        running = m_runningSums.insert(m_runningSums.end(), RunningSum{field, level, start, start - 1, 0});
    // A new group, or a row before the last one asked for, restarts the count. For a group from
    // row 3, sum at row 5 adds rows 3–5, then row 7 adds rows 6 and 7, then row 4 restarts from
    // row 3.
    if (running->start != start || running->row > row) {
        running->start = start;
        running->row = start - 1;
        running->total = 0;
    }
    for (int r = running->row + 1; r <= row; ++r)
        running->total += m_pipeline->value(r, field).toDouble();
    running->row = row;
    return running->total;
}

bool Report::print()
{
    if (m_deviceType == QLatin1String("Screen")) {
        if (!m_screenTarget)
            throw ReportError("Nenhuma janela de visualização ligada ao relatório");
        // Screen output is left to the target; nothing is prepared here.
        m_screenTarget->produce();
        return true;
    }
    if (m_deviceType == QLatin1String("PDFFile")) {
        // Throws when no file name is set.
        exportPdf(m_textFileName);
        return true;
    }
    // Every other device type accepted by setDeviceType is "Printer".
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_documentName);
    printer.setPageSize(m_page.paper);
    printer.setPageOrientation(m_page.orientation);
    if (m_showPrintDialog && printDialog && !printDialog(printer))
        return false;
    printTo(printer);
    return true;
}

namespace {

// Draws the pages of a run on a paged device; `pages` lists the page indexes in print order.
void drawPages(Report &report, const PageLayout &layout, QPagedPaintDevice &device, const std::vector<int> &pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError("Não foi possível iniciar a impressão");
    bool first = true;
    for (const int page : pages) {
        // A new page comes between pages, never before the first, so the device's opening page is
        // used.
        if (!first)
            device.newPage();
        first = false;
        // A fresh canvas per page also resets its font cache.
        PainterCanvas canvas(painter, report.fonts().fonts());
        report.renderPage(layout, page, canvas);
    }
    painter.end();
}

} // namespace

void Report::printTo(QPrinter &printer)
{
    const auto layout = prepare();
    // Full-page coordinates start at the paper's corner, matching the layout; the margins are
    // already part of the band positions.
    printer.setFullPage(true);
    int from = 1;
    int to = layout->pageCount();
    // The range is 1-based and a toPage of 0 means to the end; a start past the last page leaves
    // pages empty, and nothing prints.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // Devices that cannot make copies themselves (PDF) get the pages repeated.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<int> pages;
    for (int c = 0; c < copies; ++c) {
        // Each copy repeats the whole range in order: range 2–3 with two copies gives the indexes
        // 1, 2, 1, 2.
        for (int p = from; p <= to; ++p)
            pages.push_back(p - 1);
    }
    if (pages.empty())
        return;
    drawPages(*this, *layout, printer, pages);
}

void Report::exportPdf(const QString &fileName)
{
    if (fileName.isEmpty())
        throw ReportError("Nome do arquivo PDF não informado");
    const auto layout = prepare();
    QPdfWriter writer(fileName);
    writer.setTitle(m_documentName);
    writer.setCreator(m_documentName);
    // At 600 dpi the canvas scale is 600 / 25.4 ≈ 23.6 px per mm.
    writer.setResolution(600);
    // Zero margins keep the PDF page in the same paper-corner coordinates as the layout.
    writer.setPageLayout(QPageLayout(m_page.paper, m_page.orientation, QMarginsF()));
    std::vector<int> pages(std::size_t(layout->pageCount()));
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = int(i);
    drawPages(*this, *layout, writer, pages);
}

} // namespace report
