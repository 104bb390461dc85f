// Layout speed of a large grouped report against drawing the same strings straight with
// QPainter, memory of the screen pages, and time to the first page on screen.
#include "report/Canvas.h"
#include "report/DisplayList.h"
#include "report/Report.h"
#include "report/ScreenDevice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace report;

namespace {

// Columns per row; the first TextFields hold the group number, codes and names, and the rest hold
// money values.
constexpr int FieldCount = 17;
constexpr int TextFields = 5;
constexpr int RowsPerGroup = 40;

// Rows of a settlement-like statement, stored as typed values the way a query hands them over.
class StatementRows : public DataPipeline
{
public:
    // Values are stored row-major in one flat vector: field f of row r sits at r * FieldCount + f.
    explicit StatementRows(int rows)
    {
        const QString names[] = {"Comercial Andrade Ltda", "Mercado Boa Vista", "Distribuidora Sul", "Padaria Central"};
        m_values.reserve(std::size_t(rows) * FieldCount);
        for (int r = 0; r < rows; ++r) {
            // Group key: rows 0 to 39 give 1 and row 40 starts group 2, so each group holds
            // RowsPerGroup rows.
            m_values.emplace_back(qlonglong(r / RowsPerGroup + 1));
            m_values.emplace_back(qlonglong(100000 + r));
            m_values.emplace_back(names[r % 4]);
            m_values.emplace_back(QStringLiteral("BOLETO"));
            m_values.emplace_back(r % 3 ? QStringLiteral("1") : QStringLiteral("0"));
            // Deterministic amounts from -5000.00 to 14999.99; row 0, field 5 gives 523645 / 100 -
            // 5000 = 236.45.
            for (int f = TextFields; f < FieldCount; ++f)
                m_values.emplace_back(((r * 7919 + f * 104729) % 2000000) / 100.0 - 5000.0);
        }
        m_rows = rows;
    }
    int rowCount() const override { return m_rows; }
    // Field names are F followed by the index, so "F12" maps to 12.
    int fieldIndex(const QString &name) const override { return name.mid(1).toInt(); }
    QVariant value(int row, int field) const override { return m_values[std::size_t(row) * FieldCount + std::size_t(field)]; }

private:
    int m_rows = 0;
    std::vector<QVariant> m_values;
};

QString fieldName(int f) { return QStringLiteral("F%1").arg(f); }

void buildReport(Report &report)
{
    const FontSpec device{"Device Font 10cpi", 8, false, false};
    const FontSpec arial{"Arial", 8, false, false};
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    report.pageSettings().orientation = QPageLayout::Landscape;
    const double width = report.pageSettings().printableWidthMm();

    report.header().setHeight(20);
    report.header().add<Label>("title", QRectF(160, 5, 120, 6), "Demonstrativo Fechamento de Viagem (Analítico)",
                               FontSpec{"Device Font 10cpi", 14, true, false}, Qt::AlignRight);
    report.header().add<Line>("l1", QRectF(0, 15, width, 0), Line::Orientation::Horizontal);

    Group &group = report.addGroup(fieldName(0));
    group.header().setHeight(8);
    group.header().add<Label>("gl", QRectF(0, 2, 20, 4), "Romaneio:", FontSpec{"Arial", 8, true, false}, Qt::AlignRight);
    group.header().add<DBText>("gv", QRectF(22, 2, 40, 4), fieldName(0), arial);
    group.footer().setHeight(6);
    group.footer().add<Line>("gfl", QRectF(0, 0, width, 0), Line::Orientation::Horizontal);

    report.detail().setHeight(3.5);
    // Seventeen equal columns share the printable width, and each box is half a millimetre
    // narrower than its slot.
    const double columnWidth = width / FieldCount;
    for (int f = 0; f < FieldCount; ++f) {
        const QRectF box(f * columnWidth, 0.2, columnWidth - 0.5, 3);
        // Fields 0 to 4 print as text; the others are right-aligned in the money format.
        if (f < TextFields)
            report.detail().add<DBText>(fieldName(f), box, fieldName(f), device);
        else
            report.detail().add<DBText>(fieldName(f), box, fieldName(f), device, Qt::AlignRight, money);
    }
    // Each money column also gets a Sum in the group footer, tied to that group.
    for (int f = TextFields; f < FieldCount; ++f) {
        group.footer().add<Sum>("s" + fieldName(f), QRectF(f * columnWidth, 0.5, columnWidth - 0.5, 3), fieldName(f),
                                FontSpec{"Device Font 10cpi", 8, true, false}, Qt::AlignRight, money, &group);
    }
    report.summary().setHeight(6);
    report.summary().add<Label>("total", QRectF(4, 0.5, 12, 3), "TOTAL", FontSpec{"Device Font 10cpi", 8, true, false});
    report.footer().setHeight(5);
    report.footer().add<SystemValue>("when", QRectF(243, 1, 27, 3), SystemValue::Kind::PrintDateTime, arial);
    report.footer().add<SystemValue>("page", QRectF(250, 1, 34, 3), SystemValue::Kind::PageSetDesc, arial, Qt::AlignRight);
}

QImage pageImage(const Report &report)
{
    const QSizeF mm = report.pageSettings().paperSizeMm();
    // Pixels at 96 dpi from millimetres: 297 mm gives 297 / 25.4 * 96 ≈ 1122.5, rounded to 1123.
    QImage image(qRound(mm.width() / 25.4 * 96), qRound(mm.height() / 25.4 * 96), QImage::Format_ARGB32_Premultiplied);
    // Dots per metre are set to match, so logicalDpiX reports 96 for the mm-to-pixel scale in
    // BM_DirectQPainter.
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    return image;
}

// What the engine drew, kept so the baseline can draw the very same strings at the same places.
class CapturingCanvas : public Canvas
{
public:
    struct Text
    {
        QRectF rect;
        int font;
        int flags;
        QString text;
    };
    // Only text and line positions are kept; line widths and images are dropped.
    void text(const QRectF &r, int font, int flags, const QString &text) override { texts.push_back({r, font, flags, text}); }
    void line(QPointF a, QPointF b, double) override { lines.emplace_back(a, b); }
    void image(const QRectF &, const QImage &) override {}
    std::vector<Text> texts;
    std::vector<std::pair<QPointF, QPointF>> lines;
};

// Thread CPU time: the machine is shared, wall time would measure the neighbours too.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

long residentKb()
{
    // Same parsing as the status reader in BenchSupport, but the result is in kB: "VmRSS:  51200
    // kB" returns 51200.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

struct Figures
{
    // Each time keeps the lowest value over the repetitions; 0 means not yet measured.
    double engineSeconds = 0;
    double baselineSeconds = 0;
    int pages = 0;
} figures;

// Set in main before the benchmarks run; both benchmarks read the 100 000 rows through it.
StatementRows *bigRows = nullptr;

void BM_EngineLayoutAndDraw(benchmark::State &state)
{
    for (auto _ : state) {
        Report report;
        buildReport(report);
        report.setPipeline(bigRows);
        QImage image = pageImage(report);
        // Timing starts after the report and image are built, so it covers prepare plus drawing
        // every page.
        const double start = cpuSeconds();
        const auto layout = report.prepare();
        QPainter painter(&image);
        for (int page = 0; page < layout->pageCount(); ++page) {
            // All pages are drawn into the one image, which is cleared before each page.
            image.fill(Qt::white);
            PainterCanvas canvas(painter, report.fonts().fonts());
            report.renderPage(*layout, page, canvas);
        }
        painter.end();
        const double seconds = cpuSeconds() - start;
        figures.engineSeconds = figures.engineSeconds > 0 ? std::min(figures.engineSeconds, seconds) : seconds;
        figures.pages = layout->pageCount();
        // With UseManualTime, this thread CPU time is what the benchmark reports, not wall time.
        state.SetIterationTime(seconds);
    }
}

void BM_DirectQPainter(benchmark::State &state)
{
    Report report;
    buildReport(report);
    report.setPipeline(bigRows);
    const auto layout = report.prepare();
    // Layout and capture happen once before the loop; only the replay is timed.
    std::vector<CapturingCanvas> pages(std::size_t(layout->pageCount()));
    for (int page = 0; page < layout->pageCount(); ++page)
        report.renderPage(*layout, page, pages[std::size_t(page)]);
    const QList<QFont> fonts = report.fonts().fonts();
    QImage image = pageImage(report);
    // Pixels per millimetre: at 96 dpi, k ≈ 3.78.
    const double k = image.logicalDpiX() / 25.4;
    for (auto _ : state) {
        const double start = cpuSeconds();
        QPainter painter(&image);
        QPen pen(Qt::black);
        // A 0.75 pt pen: 0.75 * 25.4 / 72 ≈ 0.265 mm, about 1 px at 96 dpi.
        pen.setWidthF(0.75 * 25.4 / 72 * k);
        for (const CapturingCanvas &page : pages) {
            image.fill(Qt::white);
            int current = -1;
            for (const auto &t : page.texts) {
                // The font is set again only when the captured index changes.
                if (t.font != current) {
                    painter.setFont(fonts.at(t.font));
                    current = t.font;
                }
                painter.drawText(QRectF(t.rect.x() * k, t.rect.y() * k, t.rect.width() * k, t.rect.height() * k), t.flags, t.text);
            }
            painter.setPen(pen);
            for (const auto &[a, b] : page.lines)
                painter.drawLine(a * k, b * k);
            painter.setPen(Qt::black);
        }
        painter.end();
        const double seconds = cpuSeconds() - start;
        figures.baselineSeconds = figures.baselineSeconds > 0 ? std::min(figures.baselineSeconds, seconds) : seconds;
        state.SetIterationTime(seconds);
    }
}

// From Execute to the first page on screen (wall time: that is what the user waits): page breaks, then only the first page drawn.
double firstPageMs(DataPipeline &rows)
{
    Report report;
    buildReport(report);
    report.setPipeline(&rows);
    QImage image = pageImage(report);
    QElapsedTimer timer;
    timer.start();
    // The timed span includes producing the page list, then replays only page 0.
    ScreenDevice screen(report);
    screen.produce();
    QPainter painter(&image);
    screen.page(0).replay(painter);
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults Qt to the offscreen platform so the run needs no display, and keeps any platform
    // already set.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Set before any report is built, so every layout formats with the same locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    StatementRows rows(100000);
    bigRows = &rows;

    // Screen pages of the whole report held at once, measured before anything else grows the heap.
    double listMb = 0;
    long peakKb = 0;
    {
        // Resident growth is sampled after each page is requested, and the largest growth is kept
        // as the peak.
        const long before = residentKb();
        Report report;
        buildReport(report);
        report.setPipeline(&rows);
        ScreenDevice screen(report);
        screen.produce();
        for (int page = 0; page < screen.pageCount(); ++page) {
            screen.page(page);
            peakKb = std::max(peakKb, residentKb() - before);
        }
        // The device's own count of its page data, reported beside the RSS peak.
        listMb = screen.byteSize() / 1048576.0;
    }

    // One iteration repeated three times; the times come from SetIterationTime.
    benchmark::RegisterBenchmark("engine_layout_and_draw_100000_rows", BM_EngineLayoutAndDraw)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("qpainter_same_strings_100000_rows", BM_DirectQPainter)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A 10-row source for the small first-page case; both first-page times are taken after the
    // benchmarks.
    StatementRows few(10);
    std::printf("layout_pages: %d\n", figures.pages);
    std::printf("layout_pages_per_second: %.0f\n", figures.pages / figures.engineSeconds);
    // Above 1 when the engine is slower than drawing the same strings directly.
    std::printf("layout_vs_qpainter_ratio: %.2f\n", figures.engineSeconds / figures.baselineSeconds);
    std::printf("screen_device_list_mb: %.1f\n", listMb);
    std::printf("screen_device_peak_mb: %.1f\n", peakKb / 1024.0);
    std::printf("first_page_ms_10_rows: %.1f\n", firstPageMs(few));
    std::printf("first_page_ms_100000_rows: %.1f\n", firstPageMs(rows));
    return 0;
}
