/*
 * Exercises the report engine on a small grouped report. GroupedReport wires a page header, one
 * group on column G, detail, summary and page footer over an in-memory pipeline with columns G, N
 * and V. Each test calls prepare for a page layout, renders chosen pages to a recording canvas and
 * compares the drawn texts, images or band positions. The cases cover group breaks with per-group
 * sums, running totals independent of render order, the outline, empty input, stretching memos,
 * beforePrint hooks, shared transparent pictures and the lazy screen device.
 */
#include "ReportTestSupport.h"

#include "report/Report.h"
#include "report/ScreenDevice.h"

#include <gtest/gtest.h>
#include <set>

using namespace report;
using reporttest::RecordingCanvas;
using reporttest::TablePipeline;

namespace {

const QString Money = QStringLiteral("#,0.00;-#,0.00");

// A 100 x 100 mm page without margins: 10 mm header and footer leave 80 mm, room for eight
// 10 mm bands.
struct GroupedReport
{
    explicit GroupedReport(std::vector<std::vector<QVariant>> rows)
        : pipeline({"G", "N", "V"}, std::move(rows))
    {
        reporttest::ensureApplication();
        report.pageSettings().paper = QPageSize(QSizeF(100, 100), QPageSize::Millimeter);
        report.pageSettings().marginsMm = QMarginsF();
        report.header().setHeight(10);
        report.header().add<Label>("title", QRectF(0, 0, 20, 5), "HDR");
        report.header().add<SystemValue>("pages", QRectF(50, 0, 40, 5), SystemValue::Kind::PageSetDesc);
        Group &group = report.addGroup("G");
        group.header().setHeight(10);
        group.header().add<Label>("gh", QRectF(0, 0, 10, 5), "GH");
        group.header().add<DBText>("g", QRectF(10, 0, 10, 5), "G");
        group.footer().setHeight(10);
        group.footer().add<Label>("gf", QRectF(0, 0, 10, 5), "GF");
        // Passing the group makes this sum reset at each group break. The summary sum below has no
        // group and totals every row.
        group.footer().add<Sum>("gsum", QRectF(10, 0, 30, 5), "V", FontSpec{}, Qt::AlignRight, Money, &group);
        report.detail().setHeight(10);
        report.detail().add<DBText>("n", QRectF(0, 0, 10, 5), "N");
        report.summary().setHeight(10);
        report.summary().add<Label>("total", QRectF(0, 0, 10, 5), "TOTAL");
        report.summary().add<Sum>("tsum", QRectF(10, 0, 30, 5), "V", FontSpec{}, Qt::AlignRight, Money);
        report.footer().setHeight(10);
        report.footer().add<Label>("foot", QRectF(0, 0, 10, 5), "FTR");
        report.setPipeline(&pipeline);
    }

    // Empty strings are dropped so comparisons list only visible texts. The memo test reads
    // canvas.entries instead because it needs the empty line.
    QStringList pageTexts(const PageLayout &layout, int page)
    {
        RecordingCanvas canvas;
        report.renderPage(layout, page, canvas);
        QStringList texts = canvas.texts();
        texts.removeAll(QString());
        return texts;
    }

    // The pipeline is declared before report, so it is built first and destroyed last, outliving
    // the pointer report keeps from setPipeline.
    TablePipeline pipeline;
    Report report;
};

std::vector<std::vector<QVariant>> fiveRows()
{
    // Group "a" sums to zero, the NULL group has one row, group "c" crosses the page break.
    return {{"a", 1, 1234.5}, {"a", 2, -1234.5}, {QVariant(), 3, -0.5}, {"c", 4, 10.25}, {"c", 5, 1000.0}};
}

TEST(ReportEngine, PrintsBandsInOrderWithGroupBreaksAndSumsResetPerGroup)
{
    GroupedReport r(fiveRows());
    const auto layout = r.report.prepare();
    // The 80 mm body holds eight 10 mm bands. Page 0 takes GH a, rows 1 and 2, GF, GH, row 3, GF
    // and GH c, leaving rows 4 and 5, the last GF and the summary for page 1. The sums are 1234.5
    // - 1234.5 = 0,00 for a, -0,50 for the NULL group, 10.25 + 1000 = 1.010,25 for c, and 1.009,75
    // in total.
    ASSERT_EQ(layout->pageCount(), 2);
    EXPECT_EQ(r.pageTexts(*layout, 0),
              QStringList({"HDR", "Página 1 de 2", "GH", "a", "1", "2", "GF", "0,00", "GH", "3", "GF", "-0,50", "GH",
                           "c", "FTR"}));
    EXPECT_EQ(r.pageTexts(*layout, 1),
              QStringList({"HDR", "Página 2 de 2", "4", "5", "GF", "1.010,25", "TOTAL", "1.009,75", "FTR"}));
}

TEST(ReportEngine, RunningTotalsHoldWhateverOrderThePagesAreDrawnIn)
{
    GroupedReport r(fiveRows());
    // Without a group this sum never resets, running 1.234,50, 0,00, -0,50, 9,75 and 1.009,75 over
    // the five rows.
    r.report.detail().add<Sum>("running", QRectF(40, 0, 30, 5), "V", FontSpec{}, Qt::AlignRight, Money);
    const auto layout = r.report.prepare();
    const auto runningAfter = [&](int page, const char *row) {
        const QStringList texts = r.pageTexts(*layout, page);
        return texts.value(texts.indexOf(row) + 1);
    };
    EXPECT_EQ(runningAfter(1, "4"), "9,75"); // the last page first
    EXPECT_EQ(runningAfter(0, "1"), "1.234,50");
    EXPECT_EQ(runningAfter(0, "2"), "0,00");
    EXPECT_EQ(runningAfter(0, "3"), "-0,50");
    EXPECT_EQ(runningAfter(1, "5"), "1.009,75");
    // Page 1 reads HDR, page text, 4, 9,75, 5, 1.009,75, GF, so entries 6 and 7 are the group
    // footer and its sum.
    EXPECT_EQ(r.pageTexts(*layout, 1).mid(6, 2), QStringList({"GF", "1.010,25"})); // the group's own sum still resets
}

TEST(ReportEngine, OutlineHasANodePerGroupOnItsPage)
{
    GroupedReport r(fiveRows());
    const auto layout = r.report.prepare();
    // There is one node per group: a, then the NULL group with an empty caption, then c, whose
    // header sits on page 0 though its rows fall on page 1.
    ASSERT_EQ(layout->outline().size(), 3u);
    EXPECT_EQ(layout->outline()[0].caption, "a");
    EXPECT_EQ(layout->outline()[1].caption, "");
    EXPECT_EQ(layout->outline()[2].page, 0);
}

TEST(ReportEngine, NoRowsGiveOneBlankPage)
{
    GroupedReport r({});
    const auto layout = r.report.prepare();
    ASSERT_EQ(layout->pageCount(), 1);
    RecordingCanvas canvas;
    r.report.renderPage(*layout, 0, canvas);
    EXPECT_TRUE(canvas.entries.isEmpty());
}

TEST(ReportEngine, StretchingMemoGrowsItsBandAndBandsNeverSplit)
{
    std::vector<std::vector<QVariant>> rows;
    // Every third row gets text long enough to wrap over many lines, with a blank line inside. The
    // others fit in one line.
    const QString longText = QStringLiteral("palavra ").repeated(40) + "\n\n" + QStringLiteral("fim ").repeated(10);
    for (int i = 0; i < 12; ++i)
        rows.push_back({"a", i, i % 3 == 0 ? QVariant(longText) : QVariant("curto")});
    GroupedReport r(rows);
    r.report.detail().add<Memo>("memo", QRectF(20, 1, 30, 4), "V");
    const auto layout = r.report.prepare();

    const double bodyBottom = 90;
    bool grew = false;
    double previousPageBottom = -1;
    for (int page = 0; page < layout->pageCount(); ++page) {
        auto [first, last] = layout->page(page);
        // Each page's entries are taken to open with the page header and end with the page footer,
        // so only body bands are walked.
        ++first; // page header
        --last;  // page footer
        ASSERT_LT(first, last);
        if (previousPageBottom >= 0) { // the band that opened this page did not fit on the last one
            EXPECT_GT(previousPageBottom + first->heightMm, bodyBottom);
        }
        double expectedTop = 10;
        // Bands must stack with no gap from the 10 mm header down and end within the body, which
        // shows that no band is split across pages.
        for (auto *p = first; p != last; ++p) {
            EXPECT_NEAR(p->topMm, expectedTop, 1e-3);
            EXPECT_LE(p->topMm + p->heightMm, bodyBottom + 1e-3);
            expectedTop = p->topMm + p->heightMm;
            if (p->band == &r.report.detail()) {
                if (p->row % 3 == 0) {
                    // At least one long-text row must stretch past 15 mm, while short rows keep
                    // the 10 mm detail height.
                    grew = grew || p->heightMm > 15;
                } else {
                    EXPECT_FLOAT_EQ(p->heightMm, 10);
                }
            }
        }
        previousPageBottom = expectedTop;
    }
    EXPECT_TRUE(grew);
    EXPECT_GT(layout->pageCount(), 2);
}

TEST(ReportEngine, MemoKeepsEmptyLinesAndItsBandHoldsEveryLine)
{
    GroupedReport r({{"a", 1, "um\n\ndois"}});
    // The band is made shorter than the memo's three lines, so the band height checked below can
    // only come from stretching.
    r.report.detail().setHeight(4);
    r.report.detail().add<Memo>("memo", QRectF(20, 1, 50, 3), "V");
    const auto layout = r.report.prepare();
    RecordingCanvas canvas;
    r.report.renderPage(*layout, 0, canvas);
    const int first = canvas.entries.indexOf("um");
    ASSERT_GE(first, 0);
    ASSERT_EQ(canvas.entries.mid(first, 3), QStringList({"um", "", "dois"}));
    const QList<QRectF> rects = canvas.textRects.mid(canvas.texts().indexOf("um"), 3);
    const double step = rects[1].top() - rects[0].top();
    EXPECT_GT(step, 2.5); // 8 pt lines
    EXPECT_NEAR(rects[2].top() - rects[1].top(), step, 1e-6);

    auto [p, end] = layout->page(0);
    while (p != end && p->band != &r.report.detail())
        ++p;
    ASSERT_NE(p, end);
    // The band ends one line step per line below the memo's 1 mm top, for three lines counting the
    // empty one, so it grew from its 4 mm.
    EXPECT_NEAR(p->heightMm, 1 + 3 * step, 1e-3);
}

TEST(ReportEngine, BeforePrintEventsSetCaptionsAndPicturesForTheirOwnBandOnly)
{
    GroupedReport r(fiveRows());
    Label &sign = r.report.detail().add<Label>("sign", QRectF(40, 0, 10, 5), "?");
    Image &lamp = r.report.detail().add<Image>("lamp", QRectF(60, 0, 4, 4));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Runs for each detail row and reads the current V. Setting or clearing the picture every time
    // keeps a red lamp from carrying over to a positive row.
    r.report.detail().beforePrint = [&] {
        const double v = r.report.currentValue("V").toDouble();
        sign.setCaption(v < 0 ? "neg" : "pos");
        if (v < 0)
            lamp.setPicture(red);
        else
            lamp.clearPicture();
    };
    int reportEvents = 0;
    r.report.beforePrint = [&] {
        ++reportEvents;
        r.report.findElement<Label>("title")->setCaption("Título");
    };

    const auto layout = r.report.prepare();
    EXPECT_EQ(reportEvents, 1);
    RecordingCanvas canvas;
    r.report.renderPage(*layout, 0, canvas);
    const QStringList e = canvas.entries;
    EXPECT_EQ(e.first(), "Título");
    // Rows 1 (positive), 2 and 3 (negative): the lamp follows each row.
    const auto after = [&](const QString &text) { return e.mid(e.indexOf(text) + 1, 2); };
    // Row 1 draws no image after its caption because its picture was cleared, so the next entry is
    // row 2's text.
    EXPECT_EQ(after("1"), QStringList({"pos", "2"}));
    EXPECT_EQ(after("2"), QStringList({"neg", "<image>"}));
    EXPECT_EQ(after("3"), QStringList({"neg", "<image>"}));
    EXPECT_EQ(r.pipeline.movedTo, 3);
}

// Keeps the pictures drawn.
class ImageCanvas : public Canvas
{
public:
    void text(const QRectF &, int, int, const QString &) override {}
    void line(QPointF, QPointF, double) override {}
    void image(const QRectF &, const QImage &image) override { images.push_back(image); }
    std::vector<QImage> images;
};

TEST(ReportEngine, TransparentPictureSetRowAfterRowIsMadeOnceAndShared)
{
    GroupedReport r(fiveRows());
    Image &lamp = r.report.detail().add<Image>("lamp", QRectF(60, 0, 4, 4));
    // With transparency on, the white background pixel at (0, 3) is expected to come out with zero
    // alpha.
    lamp.setTransparent(true);
    auto lampOf = [](QColor colour) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(1, 1, colour.rgb());
        return picture;
    };
    const QImage green = lampOf(Qt::green);
    const QImage red = lampOf(Qt::red);
    r.report.detail().beforePrint = [&] { lamp.setPicture(r.report.currentValue("V").toDouble() < 0 ? red : green); };

    const auto layout = r.report.prepare();
    ImageCanvas canvas;
    for (int page = 0; page < layout->pageCount(); ++page)
        r.report.renderPage(*layout, page, canvas);
    ASSERT_EQ(canvas.images.size(), 5u);
    std::set<qint64> copies;
    for (const QImage &drawn : canvas.images) {
        // Equal cache keys mean shared QImage data, so two keys show each distinct picture is
        // converted once and reused. Row 1 (1234.5) is green and row 2 (-1234.5) red.
        copies.insert(drawn.cacheKey());
        EXPECT_EQ(qAlpha(drawn.pixel(0, 3)), 0); // the background colour is see-through
    }
    EXPECT_EQ(copies.size(), 2u); // one green, one red, however many rows
    EXPECT_EQ(QColor(canvas.images[1].pixel(1, 1)), QColor(Qt::red));
    EXPECT_EQ(QColor(canvas.images[0].pixel(1, 1)), QColor(Qt::green));
}

TEST(ReportEngine, ScreenDeviceDrawsPagesOnlyWhenAskedAndFindsText)
{
    GroupedReport r(fiveRows());
    ScreenDevice screen(r.report);
    screen.produce();
    // produce lays out the pages without drawing any. drawnPages counts only the pages fetched
    // through page.
    EXPECT_EQ(screen.pageCount(), 2);
    EXPECT_EQ(screen.drawnPages(), 0);
    EXPECT_TRUE(screen.page(1).texts().contains("1.009,75"));
    EXPECT_EQ(screen.drawnPages(), 1);
    EXPECT_EQ(screen.findText("1.010,25", 0), 1);
    // Page 1 has no group header, so finding GH at page 0 when starting from page 1 shows the
    // search goes on past its start page.
    EXPECT_EQ(screen.findText("GH", 1), 0);
    EXPECT_EQ(screen.findText("nada disso", 0), -1);
}

} // namespace
