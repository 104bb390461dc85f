/*
 * Renders a report over a QueryModel to a canvas that only records text. It checks that report
 * items bind to fields by their SQL names after display names are set for the grid, and that a
 * summary sum is formatted under the Brazilian locale.
 */
#include "SqliteFixture.h"

#include "Database.h"
#include "Query.h"
#include "QueryModel.h"

#include "report/Canvas.h"
#include "report/Report.h"

#include <QApplication>
#include <QLocale>

namespace {

// Collects each non-empty text the report draws, in drawing order; lines and images are ignored.
class TextCanvas : public report::Canvas {
public:
    void text(const QRectF &, int, int, const QString &t) override
    {
        // Empty texts are dropped, so the expected list holds only the data values.
        if (!t.isEmpty())
            texts << t;
    }
    void line(QPointF, QPointF, double) override {}
    void image(const QRectF &, const QImage &) override {}
    QStringList texts;
};

void ensureApplication()
{
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "db_tests";
    static char *argv[] = {name, nullptr};
    // The application is created once per process and reused by later tests.
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

} // namespace

// A report binds its fields by name, while a grid over the same query shows display names.
TEST_F(SqliteFixture, ReportReadsQueryFieldsByNameWhateverTheirDisplayNames)
{
    ensureApplication();
    // This locale supplies the comma decimal separator seen in 8,50.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    db::Database database;
    database.attach(hostName);
    db::Query query(database);
    db::QueryModel model(&query);
    query.setText("SELECT NOME, SALDO FROM KADRO.PESSOA ORDER BY CODIGO");
    query.open();
    query.fieldByName("NOME").setDisplayName("Nome do cliente");
    query.fieldByName("SALDO").setDisplayName("Saldo");

    report::Report report;
    report.detail().setHeight(10);
    report.detail().add<report::DBText>("nome", QRectF(0, 0, 40, 5), "NOME");
    report.summary().setHeight(10);
    // The picture #,0.00 prints the total 8.5 as 8,50 under this locale.
    report.summary().add<report::Sum>("total", QRectF(0, 0, 40, 5), "SALDO", report::FontSpec{},
                                      Qt::AlignRight, "#,0.00;-#,0.00");
    report.setModel(&model);

    // prepare builds the layout that renderPage draws; page 0 here holds the three detail rows
    // followed by the summary.
    const auto layout = report.prepare();
    TextCanvas canvas;
    report.renderPage(*layout, 0, canvas);
    // 10.5 + NULL + (-2) = 8.5
    EXPECT_EQ(canvas.texts, (QStringList{"Ana", "Bruno", "O'Hara", "8,50"}));
}
