#pragma once

#include "Report.h"
#include "ScreenDevice.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <memory>

class QLineEdit;
class QListWidget;
class QScrollBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

// The area that shows one page at a zoom, with dead space around it.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);
    void setDevice(ScreenDevice *device) { m_device = device; }
    void setPage(int index);
    void setPixelsPerMm(double pixelsPerMm);
    double pixelsPerMm() const { return m_pixelsPerMm; }
    static constexpr int DeadSpace = 30;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

signals:
    void resized();

private:
    void updateScrollBars();

    ScreenDevice *m_device = nullptr;
    int m_page = 0;
    double m_pixelsPerMm = 96 / 25.4;
};

// The report's page viewer: the pages of a run on screen, navigation, zoom, printing, an
// outline of pages and groups, page thumbnails and text search.
class ReportViewer : public QWidget, public ScreenTarget
{
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setReport(Report *report);
    Report *report() const { return m_report; }
    // Produces the pages into the viewer (the report's print to its devices).
    void printToDevices();
    void produce() override;
    void reportDestroyed() override;
    bool isProduced() const { return m_device && m_device->isProduced(); }
    ScreenDevice *screenDevice() const { return m_device.get(); }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Out-of-range numbers go to the nearest page.
    void gotoPage(int pageNo);
    int absolutePageNo() const { return m_page + 1; }
    int pageCount() const { return m_device ? m_device->pageCount() : 0; }
    QString statusText() const { return m_status; }
    // Prints through the printer device and its dialog, then the report is back on screen.
    void print();

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const;
    void setZoomPercentage(int percentage);

    QScrollBar *verticalScrollBar() const;
    QScrollBar *horizontalScrollBar() const;
    int clientHeight() const;

    bool findNext(const QString &text);
    QTreeWidget *outlineTree() const { return m_outline; }
    QListWidget *thumbnailList() const { return m_thumbnails; }
    PageView *pageView() const { return m_view; }

signals:
    void pageChanged();
    void statusChanged();

private:
    void showPage(int index);
    void applyZoom();
    void setStatus(const QString &status);
    void fillOutline();
    void fillThumbnails();
    void drawVisibleThumbnails();

    Report *m_report = nullptr;
    std::unique_ptr<ScreenDevice> m_device;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percentage = 100;
    QString m_status;
    PageView *m_view;
    QTabWidget *m_sidePanel;
    QTreeWidget *m_outline;
    QListWidget *m_thumbnails;
    QLineEdit *m_search;
};

} // namespace report
