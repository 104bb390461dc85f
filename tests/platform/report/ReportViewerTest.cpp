/*
 * Drives ReportViewer against small reports. The first test lays out a grouped ten-row report on a
 * 100 x 80 mm page with no margins through printToDevices, then checks the page count, status
 * text, outline tree, thumbnails, text search and page clamping. The second destroys the report
 * while the viewer still shows it and checks that the viewer empties and still survives navigation
 * and painting.
 */
#include "ReportTestSupport.h"

#include "report/ReportViewer.h"

#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Groups "a" (page 1), "b" (pages 1 and 2), "c" (page 2): 10 mm rows, eight to a page.
TEST(ReportViewer, OutlineThumbnailsAndSearchFollowThePages)
{
    reporttest::ensureApplication();
    std::vector<std::vector<QVariant>> rows;
    // Rows 0-2 fall in group "a", 3-8 in "b" and 9 in "c"; at eight rows a page, page 1 holds rows
    // 0-7 and page 2 holds rows 8-9.
    for (int i = 0; i < 10; ++i)
        rows.push_back({QString(i < 3 ? "a" : i < 9 ? "b" : "c"), QStringLiteral("linha %1").arg(i)});
    reporttest::TablePipeline pipeline({"G", "T"}, rows);
    Report report;
    report.pageSettings().paper = QPageSize(QSizeF(100, 80), QPageSize::Millimeter);
    report.pageSettings().marginsMm = QMarginsF();
    report.addGroup("G");
    report.detail().setHeight(10);
    report.detail().add<DBText>("t", QRectF(0, 0, 50, 5), "T");
    report.setPipeline(&pipeline);

    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    viewer.setReport(&report);
    // Pages exist only after this layout pass, so pageCount and the side panel are read after it.
    viewer.printToDevices();
    ASSERT_EQ(viewer.pageCount(), 2);
    EXPECT_EQ(viewer.statusText(), "Página 1 de 2");
    QCoreApplication::processEvents(); // the side panel fills after the first page

    QTreeWidget *outline = viewer.outlineTree();
    // Page 1 lists "a" and "b" and page 2 lists only "c", even though "b" continues onto page 2,
    // so a page's children are the groups that start on it.
    ASSERT_EQ(outline->topLevelItemCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->text(0), "Página 1");
    ASSERT_EQ(outline->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->child(1)->text(0), "b");
    ASSERT_EQ(outline->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(outline->topLevelItem(1)->child(0)->text(0), "c");
    EXPECT_EQ(viewer.thumbnailList()->count(), 2);

    // A successful search moves to the match's page ("linha 9" is row 9, on page 2, and "linha 0"
    // goes back to page 1), while a failed search leaves the current page as it was.
    EXPECT_TRUE(viewer.findNext("linha 9"));
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    EXPECT_TRUE(viewer.findNext("linha 0"));
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_FALSE(viewer.findNext("linha 10"));
    EXPECT_EQ(viewer.absolutePageNo(), 1);

    // A page number past the end is clamped to the last page, here 2.
    viewer.gotoPage(99);
    EXPECT_EQ(viewer.absolutePageNo(), 2);
}

} // namespace

namespace {

TEST(ReportViewer, OutlivingItsReportLeavesAnEmptyViewer)
{
    reporttest::ensureApplication();
    ReportViewer viewer;
    {
        // The report lives only inside this block, so it is destroyed while the viewer is still
        // alive.
        Report report;
        report.detail().setHeight(10);
        viewer.setReport(&report);
        viewer.printToDevices();
        EXPECT_EQ(viewer.pageCount(), 1);
    }
    // The viewer has dropped its pointer and pages; nextPage and grab then run on an empty viewer
    // and must not reach the destroyed report.
    EXPECT_EQ(viewer.report(), nullptr);
    EXPECT_EQ(viewer.pageCount(), 0);
    viewer.nextPage();
    viewer.grab();
}

} // namespace
