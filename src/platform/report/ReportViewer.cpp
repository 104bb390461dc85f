/*
 * Shows a produced report on screen. ReportViewer owns a ScreenDevice built over the Report and
 * hands it to PageView, which replays one recorded page at the current pixels-per-mm zoom.
 * produce() must run before pages, search, outline or thumbnails show anything, since each checks
 * isProduced. The viewer registers itself as the report's screen target and detaches on
 * destruction or when another report is set; reportDestroyed only drops its own pointers. The
 * outline and thumbnails fill after the first page shows, and a thumbnail is rendered only once it
 * scrolls into view.
 */
#include "ReportViewer.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {
// Item data role: the page index on outline items, and on thumbnail items a flag telling whether
// the icon has been rendered.
constexpr int PageRole = Qt::UserRole + 1;
// Length in pixels of a thumbnail image's longer side.
constexpr int ThumbnailWidth = 120;
} // namespace

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setSingleStep(16);
}

void PageView::setPage(int index)
{
    m_page = index;
    viewport()->update();
}

void PageView::setPixelsPerMm(double pixelsPerMm)
{
    m_pixelsPerMm = pixelsPerMm;
    updateScrollBars();
    viewport()->update();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    emit resized();
    updateScrollBars();
}

void PageView::updateScrollBars()
{
    // Without a device an A4 sheet (210×297 mm) sizes the scroll range.
    const QSizeF paper = m_device ? m_device->paperSizeMm() : QSizeF(210, 297);
    // Content is the page at the current zoom plus DeadSpace on each side; the scroll range is
    // whatever exceeds the viewport, never below 0. At 4 px/mm an A4 page is 840 px wide before
    // margins.
    const int width = qRound(paper.width() * m_pixelsPerMm) + 2 * DeadSpace;
    const int height = qRound(paper.height() * m_pixelsPerMm) + 2 * DeadSpace;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, height - client.height()));
    verticalScrollBar()->setPageStep(client.height());
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // Nothing is drawn until the device has produced at least one page; the viewport's dark
    // background still fills.
    if (!m_device || !m_device->isProduced() || m_device->pageCount() == 0)
        return;
    const QSizeF paper = m_device->paperSizeMm();
    const QSizeF pagePx(paper.width() * m_pixelsPerMm, paper.height() * m_pixelsPerMm);
    // A page narrower than the window sits in the middle.
    const double x = std::max<double>(DeadSpace, (viewport()->width() - pagePx.width()) / 2) - horizontalScrollBar()->value();
    const double y = DeadSpace - verticalScrollBar()->value();
    painter.fillRect(QRectF(QPointF(x, y), pagePx), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(x, y);
    // The scale is the zoom relative to the widget's own pixels per mm: at 96 dpi that is 3.78
    // px/mm, so a zoom of 7.56 px/mm replays the page at scale 2.
    const double deviceScale = painter.device()->logicalDpiX() / 25.4;
    painter.scale(m_pixelsPerMm / deviceScale, m_pixelsPerMm / deviceScale);
    m_device->page(m_page).replay(painter);
}

ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter);

    m_sidePanel = new QTabWidget(splitter);
    m_outline = new QTreeWidget(m_sidePanel);
    m_outline->setHeaderHidden(true);
    m_sidePanel->addTab(m_outline, tr("Estrutura"));
    m_thumbnails = new QListWidget(m_sidePanel);
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setIconSize(QSize(ThumbnailWidth, ThumbnailWidth));
    m_sidePanel->addTab(m_thumbnails, tr("Miniaturas"));

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    auto *searchBar = new QHBoxLayout;
    m_search = new QLineEdit(right);
    m_search->setObjectName(QStringLiteral("searchText"));
    m_search->setPlaceholderText(tr("Localizar texto"));
    auto *findButton = new QToolButton(right);
    findButton->setText(tr("Localizar"));
    searchBar->addWidget(m_search);
    searchBar->addWidget(findButton);
    rightLayout->addLayout(searchBar);
    m_view = new PageView(right);
    rightLayout->addWidget(m_view);
    // Only the page side grows when the viewer is resized; the side panel keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 800});

    // Fitted zoom settings depend on the viewport size, so every resize recomputes the zoom.
    connect(m_view, &PageView::resized, this, &ReportViewer::applyZoom);
    connect(findButton, &QToolButton::clicked, this, [this] { findNext(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findNext(m_search->text()); });
    connect(m_outline, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { showPage(item->data(0, PageRole).toInt()); });
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showPage(item->data(0, PageRole).toInt()); });
    // Clearing the list reports row -1, which is ignored.
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showPage(row);
    });
    // Scrolling the list or switching to its tab can reveal thumbnails not yet rendered, because
    // hidden ones are skipped.
    connect(m_thumbnails->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportViewer::drawVisibleThumbnails);
    connect(m_sidePanel, &QTabWidget::currentChanged, this, &ReportViewer::drawVisibleThumbnails);
}

ReportViewer::~ReportViewer()
{
    // Detaches from the report so it holds no pointer to this destroyed viewer.
    if (m_report)
        m_report->setScreenTarget(nullptr);
}

void ReportViewer::setReport(Report *report)
{
    // The old report is detached before the switch.
    if (m_report)
        m_report->setScreenTarget(nullptr);
    m_report = report;
    // Each report gets its own ScreenDevice, and the view gets it before the next repaint.
    m_device = report ? std::make_unique<ScreenDevice>(*report) : nullptr;
    m_view->setDevice(m_device.get());
    if (m_report)
        m_report->setScreenTarget(this);
    m_page = 0;
    // The new report's paper size can differ, so the zoom is computed again.
    applyZoom();
}

void ReportViewer::reportDestroyed()
{
    // The report is already gone, so it is not detached; only the viewer's own pointers and panels
    // are cleared.
    m_report = nullptr;
    m_view->setDevice(nullptr);
    m_device.reset();
    m_outline->clear();
    m_thumbnails->clear();
    m_view->viewport()->update();
}

void ReportViewer::printToDevices()
{
    if (m_report)
        m_report->print();
}

void ReportViewer::produce()
{
    if (!m_device)
        return;
    m_device->produce();
    m_outline->clear();
    m_thumbnails->clear();
    m_page = 0;
    applyZoom();
    showPage(0);
    // The side panel fills after the first page is on screen.
    QTimer::singleShot(0, this, [this] {
        fillOutline();
        fillThumbnails();
    });
}

void ReportViewer::showPage(int index)
{
    if (!m_device || !m_device->isProduced())
        return;
    // Clamped to the produced pages: with 5 pages, index 7 shows index 4 and -1 shows index 0; an
    // empty report clamps to 0.
    m_page = std::clamp(index, 0, std::max(0, m_device->pageCount() - 1));
    m_view->setPage(m_page);
    emit pageChanged();
    // The status text counts pages from 1.
    setStatus(tr("Página %1 de %2").arg(m_page + 1).arg(m_device->pageCount()));
}

void ReportViewer::setStatus(const QString &status)
{
    m_status = status;
    emit statusChanged();
}

void ReportViewer::firstPage() { showPage(0); }
void ReportViewer::priorPage() { showPage(m_page - 1); }
void ReportViewer::nextPage() { showPage(m_page + 1); }
void ReportViewer::lastPage() { showPage(pageCount() - 1); }
// Takes a page number counted from 1.
void ReportViewer::gotoPage(int pageNo) { showPage(pageNo - 1); }

void ReportViewer::print()
{
    if (!m_report)
        return;
    const QString device = m_report->deviceType();
    // The device type is "Printer" for this print only; it is restored afterwards, also when print
    // throws, before the exception goes on.
    m_report->setDeviceType(QStringLiteral("Printer"));
    try {
        m_report->print();
    } catch (...) {
        m_report->setDeviceType(device);
        throw;
    }
    m_report->setDeviceType(device);
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    applyZoom();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_zoomSetting = ZoomSetting::Percentage;
    m_percentage = percentage;
    applyZoom();
}

int ReportViewer::zoomPercentage() const
{
    // Inverse of the Percentage formula in applyZoom, also for fitted zooms: 100% is the screen's
    // own pixels per mm, so 3.78 px/mm at 96 dpi reads as 100.
    return qRound(m_view->pixelsPerMm() / (logicalDpiX() / 25.4) * 100);
}

void ReportViewer::applyZoom()
{
    const QSizeF paper = m_device ? m_device->paperSizeMm() : QSizeF(210, 297);
    const QSize client = m_view->viewport()->size();
    // Fit factors leave DeadSpace on both sides: an 800 px wide viewport and a 210 mm page give
    // (800 − 2·DeadSpace)/210 px per mm.
    const double widthFit = (client.width() - 2.0 * PageView::DeadSpace) / paper.width();
    const double heightFit = (client.height() - 2.0 * PageView::DeadSpace) / paper.height();
    double pixelsPerMm = 0;
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        pixelsPerMm = widthFit;
        break;
    case ZoomSetting::WholePage:
        // Whole page takes the smaller factor so both width and height fit.
        pixelsPerMm = std::min(widthFit, heightFit);
        break;
    case ZoomSetting::Percentage:
        pixelsPerMm = m_percentage / 100.0 * logicalDpiX() / 25.4;
        break;
    }
    // A viewport narrower than its margins makes the fit negative; the 0.05 floor keeps the scale
    // positive.
    m_view->setPixelsPerMm(std::max(pixelsPerMm, 0.05));
}

QScrollBar *ReportViewer::verticalScrollBar() const { return m_view->verticalScrollBar(); }
QScrollBar *ReportViewer::horizontalScrollBar() const { return m_view->horizontalScrollBar(); }
int ReportViewer::clientHeight() const { return m_view->viewport()->height(); }

bool ReportViewer::findNext(const QString &text)
{
    if (!m_device || !m_device->isProduced())
        return false;
    // The search starts at the page after the current one, wrapping from the last page to the
    // first; max(1, …) avoids a modulo by zero.
    const int found = m_device->findText(text, (m_page + 1) % std::max(1, m_device->pageCount()));
    if (found < 0) {
        setStatus(tr("Texto não encontrado: %1").arg(text));
        return false;
    }
    showPage(found);
    return true;
}

void ReportViewer::fillOutline()
{
    m_outline->clear();
    if (!m_device || !m_device->isProduced())
        return;
    const auto &entries = m_device->outline();
    std::size_t next = 0;
    QList<QTreeWidgetItem *> pages;
    for (int page = 0; page < m_device->pageCount(); ++page) {
        auto *pageItem = new QTreeWidgetItem({tr("Página %1").arg(page + 1)});
        pageItem->setData(0, PageRole, page);
        std::vector<QTreeWidgetItem *> parents{pageItem};
        // Entries are consumed in order while they belong to this page, so they must be sorted by
        // page; the stack holds the page item and the latest item of each level.
        for (; next < entries.size() && entries[next].page == page; ++next) {
            const OutlineEntry &entry = entries[next];
            // Cutting the stack to level+1 makes the parent the last item one level up: levels 0,
            // 1, 1, 0 put the first under the page, the next two under it, and the last back under
            // the page. A level deeper than the stack attaches to the last item.
            parents.resize(std::min<std::size_t>(parents.size(), std::size_t(entry.level) + 1));
            auto *item = new QTreeWidgetItem(parents.back(), {entry.caption});
            item->setData(0, PageRole, page);
            parents.push_back(item);
        }
        pages.append(pageItem);
    }
    // All page items are added to the tree in one call.
    m_outline->addTopLevelItems(pages);
}

void ReportViewer::fillThumbnails()
{
    m_thumbnails->clear();
    if (!m_device || !m_device->isProduced())
        return;
    for (int page = 0; page < m_device->pageCount(); ++page) {
        auto *item = new QListWidgetItem(tr("Página %1").arg(page + 1), m_thumbnails);
        // false marks the icon as not yet rendered.
        item->setData(PageRole, false);
    }
    drawVisibleThumbnails();
}

void ReportViewer::drawVisibleThumbnails()
{
    // A hidden list renders nothing; the tab-change connection renders once it is shown.
    if (!m_device || !m_device->isProduced() || !m_thumbnails->isVisible())
        return;
    const QSizeF paper = m_device->paperSizeMm();
    // The page is scaled so its longer side is ThumbnailWidth pixels: A4 portrait gives about 0.40
    // px/mm and an 85×120 image.
    const double scale = ThumbnailWidth / std::max(paper.width(), paper.height());
    for (int row = 0; row < m_thumbnails->count(); ++row) {
        QListWidgetItem *item = m_thumbnails->item(row);
        // Thumbnails already rendered or outside the list's viewport are skipped, so each is
        // rendered once, when first seen.
        if (item->data(PageRole).toBool() || !m_thumbnails->viewport()->rect().intersects(m_thumbnails->visualItemRect(item)))
            continue;
        QImage image(qRound(paper.width() * scale), qRound(paper.height() * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // As in PageView, the scale is relative to the image's own pixels per mm, so one mm of
        // paper becomes scale pixels.
        painter.scale(scale / (image.logicalDpiX() / 25.4), scale / (image.logicalDpiX() / 25.4));
        // The list row is the page index, since fillThumbnails adds one item per page in order.
        m_device->page(row).replay(painter);
        painter.end();
        item->setIcon(QIcon(QPixmap::fromImage(image)));
        item->setData(PageRole, true);
    }
}

} // namespace report
