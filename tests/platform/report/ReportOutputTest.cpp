/*
 * Prints a three-row report through the PDF file and printer devices, then checks the files with
 * the pdftotext, pdffonts and pdfinfo command-line tools. TallRowsReport makes each detail row
 * fill a page, so page ranges and copies show in which names and page labels appear. The printer
 * cases drive the device through the printDialog hook, which configures the QPrinter and returns
 * whether to go on.
 */
#include "ReportTestSupport.h"

#include "report/Report.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using reporttest::TablePipeline;

namespace {

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // On a 30 s timeout or a non-zero exit a marker string is returned, so the contains checks
    // fail rather than the test stopping.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Three rows of 90 mm on an A4 landscape page (210 mm high): one row per page.
struct TallRowsReport
{
    TallRowsReport()
        : pipeline({"NOME", "VALOR"}, {{"Razão Social Ltda", -1234.5}, {"Ação Comércio", 0.0}, {"Última", 98765.432}})
    {
        reporttest::ensureApplication();
        report.pageSettings().orientation = QPageLayout::Landscape;
        report.header().setHeight(15);
        report.header().add<Label>("title", QRectF(0, 0, 200, 8), "Demonstrativo de Teste",
                                   FontSpec{"Device Font 10cpi", 14, true, false});
        report.detail().setHeight(90);
        report.detail().add<DBText>("nome", QRectF(0, 0, 100, 5), "NOME", FontSpec{"Arial", 8, false, false});
        report.detail().add<DBText>("valor", QRectF(150, 0, 30, 5), "VALOR", FontSpec{"Device Font 10cpi", 8, false, false},
                                    Qt::AlignRight, "#,0.00;-#,0.00");
        report.footer().setHeight(6);
        report.footer().add<SystemValue>("page", QRectF(240, 0, 40, 5), SystemValue::Kind::PageSetDesc);
        report.setPipeline(&pipeline);
    }

    TablePipeline pipeline;
    Report report;
};

TEST(ReportOutput, PdfFileHoldsTheTextsWithEmbeddedFonts)
{
    TallRowsReport r;
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.pdf");
    r.report.setDeviceType("PDFFile");
    r.report.setTextFileName(path);
    ASSERT_TRUE(r.report.print());

    const QString text = runTool("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(text.contains("Demonstrativo de Teste")) << text.toStdString();
    EXPECT_TRUE(text.contains("Razão Social Ltda"));
    EXPECT_TRUE(text.contains("-1.234,50"));
    EXPECT_TRUE(text.contains("0,00"));
    // The zero row must print 0,00 without a sign.
    EXPECT_FALSE(text.contains("-0,00"));
    EXPECT_TRUE(text.contains("98.765,43"));
    EXPECT_TRUE(text.contains("Página 3 de 3"));

    const QString fonts = runTool("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("LiberationMono"));
    // The first two lines of pdffonts output are the column header and its rule. Every remaining
    // line must show yes in the embedded column.
    for (const QString &line : fonts.split('\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(" yes ")) << "not embedded: " << line.toStdString();
        }
    }
}

TEST(ReportOutput, PrinterPrintsTheChosenPageRangeAndNothingWhenCancelled)
{
    TallRowsReport r;
    QTemporaryDir dir;
    const QString path = dir.filePath("impresso.pdf");
    r.report.setDeviceType("Printer");

    r.report.printDialog = [&](QPrinter &printer) {
        // A path is set before cancelling, so the missing file shows that a false return writes
        // nothing.
        printer.setOutputFileName(path);
        return false;
    };
    EXPECT_FALSE(r.report.print());
    EXPECT_FALSE(QFile::exists(path));

    r.report.printDialog = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(QPrinter::PageRange);
        // Only page 2 is printed, so only the second name appears, and its label still counts all
        // three pages.
        printer.setFromTo(2, 2);
        return true;
    };
    ASSERT_TRUE(r.report.print());
    const QString text = runTool("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(text.contains("Ação Comércio")) << text.toStdString();
    EXPECT_TRUE(text.contains("Página 2 de 3"));
    EXPECT_FALSE(text.contains("Razão Social"));
    EXPECT_FALSE(text.contains("Última"));
}

TEST(ReportOutput, CopiesRepeatTheRangeWhenTheDeviceCannotCopy)
{
    TallRowsReport r;
    QTemporaryDir dir;
    const QString path = dir.filePath("copias.pdf");
    r.report.setDeviceType("Printer");
    r.report.printDialog = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        // Two copies of pages 2 and 3 give four PDF pages, with the "Página 3 de 3" label printed
        // twice.
        printer.setCopyCount(2);
        return true;
    };
    ASSERT_TRUE(r.report.print());
    EXPECT_TRUE(runTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+4\\b")));
    const QString text = runTool("pdftotext", {"-layout", path, "-"});
    EXPECT_EQ(text.count("Página 3 de 3"), 2);
}

TEST(ReportOutput, UnknownDeviceIsRefused)
{
    TallRowsReport r;
    // Device names are checked when set, before any printing.
    EXPECT_THROW(r.report.setDeviceType("Fax"), ReportError);
}

} // namespace
