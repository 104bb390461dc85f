/*
 * Presents a Query's rows as a flat Qt table. Row and column counts come straight from the query
 * while it is active and are zero otherwise, and each cell is fetched from the query on every
 * data() call. The query's open and close signals reset the model, and its localValueChanged
 * signal becomes a one-cell dataChanged. Columns whose field names were registered with
 * setTickField swap their text for a check box. setData accepts edits only on those columns and
 * hands them to the query as local values.
 */
#include "QueryModel.h"

#include "DisplayFormat.h"
#include "Query.h"

namespace db {

QueryModel::QueryModel(Query *query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
    // Opening or closing can change both the row and the column count, so views get a full reset
    // instead of per-row signals.
    connect(query, &Query::opened, this, [this] { beginResetModel(); endResetModel(); });
    connect(query, &Query::closed, this, [this] { beginResetModel(); endResetModel(); });
    // setData below emits nothing itself; a check box edit reaches the view through this
    // connection when the query reports the changed cell.
    connect(query, &Query::localValueChanged, this, [this](int row, int column) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    });
}

void QueryModel::setTickField(const QString &fieldName, bool tick)
{
    if (tick)
        m_tickFields.insert(fieldName.toUpper());
    else
        m_tickFields.remove(fieldName.toUpper());
    // Every cell is refreshed because the name may match any column. With no rows there is nothing
    // to repaint, and index(-1, ...) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool QueryModel::isTickField(int column) const
{
    // Matching is by upper-cased name, so ticking "active" also covers a field named "ACTIVE".
    // Out-of-range columns and a destroyed query count as not ticked.
    return m_query && column >= 0 && column < m_query->fieldCount()
        && m_tickFields.contains(m_query->field(column).name().toUpper());
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query || !m_query->isActive())
        return 0;
    return m_query->recordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query || !m_query->isActive())
        return 0;
    return m_query->fieldCount();
}

namespace {
bool ticked(const QVariant &value)
{
    bool ok = false;
    // Only a value that converts to the integer 1 is ticked, so 1 and "1" tick, while 2, empty
    // text or null do not.
    return value.toLongLong(&ok) == 1 && ok;
}
} // namespace

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_query || !m_query->isActive())
        return {};
    const QVariant value = m_query->value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A tick column yields no text, so the view shows only the check box.
        return isTickField(index.column()) ? QVariant() : QVariant(displayText(value));
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (isTickField(index.column()))
            return ticked(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || orientation != Qt::Horizontal
        || !m_query || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A grid shows the display name; a consumer that binds by name (a report) reads the name.
    const Field &field = m_query->field(section);
    return role == Qt::EditRole ? field.name() : field.displayName();
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (isTickField(index.column()))
        f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isTickField(index.column()))
        return false;
    QVariant stored;
    if (role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked ? 1 : 0;
    else if (role == Qt::EditRole)
        stored = ticked(value) ? 1 : 0;
    else
        return false;
    // keep the field's kind: a text tick column stays text
    const QVariant current = m_query->value(index.row(), index.column());
    // Example: a text column holding "0" receives "1" after ticking; any other type is stored as
    // qlonglong 1 or 0.
    if (current.typeId() == QMetaType::QString)
        stored = stored.toString();
    else
        stored = QVariant(qlonglong(stored.toInt()));
    m_query->setLocalValue(index.row(), index.column(), stored);
    return true;
}

} // namespace db
