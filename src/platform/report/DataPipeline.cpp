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
    // A model whose columns have a name apart from their caption gives it as the header's edit
    // role; any other model is bound by its captions.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        QVariant header = m_model->headerData(c, Qt::Horizontal, Qt::EditRole);
        if (!header.isValid())
            header = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        if (header.toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QVariant ModelPipeline::value(int row, int field) const
{
    return m_model->data(m_model->index(row, field), Qt::EditRole);
}

} // namespace report
