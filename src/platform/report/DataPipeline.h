#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

namespace report {

// The rows a report reads. Values are typed: double, qlonglong, QString, QDateTime, or an
// invalid QVariant for NULL.
class DataPipeline
{
public:
    virtual ~DataPipeline() = default;
    virtual int rowCount() const = 0;
    // -1 when the pipeline has no such field; names compare without case.
    virtual int fieldIndex(const QString &name) const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Lets a pipeline over a cursor-based data set follow the row being printed, so that event
    // handlers reading the data set see the band's row.
    virtual void moveTo(int /*row*/) {}
};

// Adapter over any Qt item model: header = field names, Qt::EditRole = typed value.
class ModelPipeline : public DataPipeline
{
public:
    explicit ModelPipeline(const QAbstractItemModel *model);
    int rowCount() const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    const QAbstractItemModel *m_model;
};

} // namespace report
