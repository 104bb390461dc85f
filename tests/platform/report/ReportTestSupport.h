/*
 * Shared helpers for the report tests. ensureApplication creates the single QApplication and the
 * default locale before any widget or font is touched. TablePipeline feeds fixed rows to a report
 * through the DataPipeline interface. RecordingCanvas replaces a real canvas by appending each
 * drawing call to a list that tests compare. A test calls ensureApplication first, hands a
 * TablePipeline to the report, and then reads what the canvas or viewer collected, while PrintTo
 * makes gtest print QString values as quoted text.
 */
#pragma once

#include "report/Canvas.h"
#include "report/DataPipeline.h"

#include <QApplication>
#include <QLocale>
#include <QString>
#include <ostream>
#include <QStringList>
#include <vector>

namespace reporttest {

// Widgets and fonts need an application; the module runs under the Brazilian locale.
inline void ensureApplication()
{
    // These are static because QApplication keeps references to argc and argv for its whole life,
    // and locals would be gone once this function returns.
    static int argc = 1;
    static char name[] = "test_report";
    static char *argv[] = {name, nullptr};
    // The check keeps a second call from creating a second application, and the locale is set only
    // when the application is first made here.
    if (!QCoreApplication::instance()) {
        new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
}

class TablePipeline : public report::DataPipeline
{
public:
    TablePipeline(QStringList fields, std::vector<std::vector<QVariant>> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows))
    {
    }
    int rowCount() const override { return int(m_rows.size()); }
    // Matching ignores case, so "g" finds the field "G"; an unknown name gives -1.
    int fieldIndex(const QString &name) const override
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // at() makes a row or field index out of range throw std::out_of_range instead of reading past
    // the vectors.
    QVariant value(int row, int field) const override { return m_rows.at(std::size_t(row)).at(std::size_t(field)); }
    // This only records the row asked for, so a test can read movedTo to see where the report
    // placed the pipeline; -1 means moveTo was never called.
    void moveTo(int row) override { movedTo = row; }

    int movedTo = -1;

private:
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
};

// Keeps what was drawn as readable entries: texts as they are, "<line>", "<image>".
class RecordingCanvas : public report::Canvas
{
public:
    // textRects gains one rectangle per text call, so it lines up with texts() rather than with
    // entries, which also holds the line and image markers.
    void text(const QRectF &r, int, int, const QString &text) override
    {
        entries.append(text);
        textRects.append(r);
    }
    void line(QPointF, QPointF, double) override { entries.append(QStringLiteral("<line>")); }
    void image(const QRectF &, const QImage &) override { entries.append(QStringLiteral("<image>")); }

    // Any entry that starts with '<' is left out, so a drawn text that itself begins with '<' is
    // dropped along with the markers.
    QStringList texts() const
    {
        QStringList result;
        for (const QString &e : entries) {
            if (!e.startsWith(QLatin1Char('<')))
                result.append(e);
        }
        return result;
    }

    QStringList entries;
    QList<QRectF> textRects;
};

} // namespace reporttest

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
