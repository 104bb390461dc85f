#include "DataPipeline.h"

#include <QAbstractItemModel>

namespace report {

ModelPipeline::ModelPipeline(const QAbstractItemModel *model) : m_model(model) {}

int ModelPipeline::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int ModelPipeline::fieldIndex(const QString &name) const
{
    if (!m_model)
        return -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QVariant ModelPipeline::value(int row, int field) const
{
    return m_model->data(m_model->index(row, field), Qt::EditRole);
}

} // namespace report
