#pragma once

#include "Band.h"
#include "DataPipeline.h"
#include "PageLayout.h"
#include "ReportFont.h"

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QAbstractItemModel;
class QPrinter;

namespace report {

class Canvas;

class ReportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct PageSettings
{
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};

    QSizeF paperSizeMm() const;
    double printableWidthMm() const { return paperSizeMm().width() - marginsMm.left() - marginsMm.right(); }
};

// Where "Screen" output goes: the viewer that produces and shows the pages.
class ScreenTarget
{
public:
    virtual ~ScreenTarget() = default;
    virtual void produce() = 0;
    // The report is going away; the target must forget it.
    virtual void reportDestroyed() = 0;
};

// A banded report: header on every page, groups with header and footer, a detail band per row,
// a summary after the last row and a footer at the bottom of every page.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    PageSettings &pageSettings() { return m_page; }
    const PageSettings &pageSettings() const { return m_page; }

    Band &header() { return m_header; }
    Band &detail() { return m_detail; }
    Band &summary() { return m_summary; }
    Band &footer() { return m_footer; }
    Group &addGroup(const QString &breakField);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    // The report reads a pipeline it does not own, or a model through its own adapter.
    void setPipeline(DataPipeline *pipeline);
    void setModel(const QAbstractItemModel *model);
    DataPipeline *pipeline() const { return m_pipeline; }

    // Runs once at the start of every print, before the page breaks are worked out.
    std::function<void()> beforePrint;

    // "Screen", "Printer" or "PDFFile".
    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString &deviceType);
    QString textFileName() const { return m_textFileName; }
    void setTextFileName(const QString &fileName) { m_textFileName = fileName; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }
    bool allowPrintToFile() const { return m_allowPrintToFile; }
    void setAllowPrintToFile(bool on) { m_allowPrintToFile = on; }
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }
    void setScreenTarget(ScreenTarget *target) { m_screenTarget = target; }
    // Asks for printer, page range and copies; false cancels. Defaults to Qt's print dialog.
    std::function<bool(QPrinter &)> printDialog;

    // Sends the report to its device. False when the user cancelled the print dialog.
    bool print();
    // Prints the pages the printer's range asks for, as many copies as it asks for.
    void printTo(QPrinter &printer);
    void exportPdf(const QString &fileName);

    // Engine: the report's event, the fonts and fields bound, the page breaks.
    std::shared_ptr<const PageLayout> prepare();
    // Draws one page of a run; band events run here, on each band's row.
    void renderPage(const PageLayout &layout, int pageIndex, Canvas &canvas);
    const FontTable &fonts() const { return m_fonts; }

    // While bands print: the row being printed and its fields.
    int currentRow() const { return m_currentRow; }
    QVariant currentValue(const QString &fieldName) const;
    double sum(int field, const Group *resetGroup, int row) const;
    int groupStart(int level, int row) const;
    int groupLevel(const Group *group) const;
    // The pipeline field of each group's break, bound by prepare(); -1 for a name it lacks.
    const std::vector<int> &groupFields() const { return m_groupFields; }

    template<class T>
    T *findElement(const QString &name) const
    {
        T *found = nullptr;
        forEachBand([&](const Band &band) {
            for (const auto &e : band.elements()) {
                if (!found && e->name() == name)
                    found = dynamic_cast<T *>(e.get());
            }
        });
        return found;
    }

private:
    void forEachBand(const std::function<void(const Band &)> &visit) const;
    void forEachBand(const std::function<void(Band &)> &visit);

    PageSettings m_page;
    Band m_header;
    Band m_detail;
    Band m_summary;
    Band m_footer;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<int> m_groupFields;
    DataPipeline *m_pipeline = nullptr;
    std::unique_ptr<DataPipeline> m_ownPipeline;
    FontTable m_fonts;
    QString m_deviceType = QStringLiteral("Screen");
    QString m_textFileName;
    QString m_documentName = QStringLiteral("Report");
    bool m_showPrintDialog = true;
    bool m_allowPrintToFile = true;
    ScreenTarget *m_screenTarget = nullptr;
    int m_currentRow = -1;

    // Where the sum of a field got to, per reset level (-1: the whole report).
    struct RunningSum
    {
        int field;
        int level;
        int start;
        int row;
        double total;
    };
    mutable std::vector<RunningSum> m_runningSums;
};

} // namespace report
