#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>

namespace db {

class Query;

// The rows of a query for grids: headers are the fields' display names, DisplayRole their text,
// EditRole the typed value. Tick fields show a check box (ticked when the value is 1) that the
// user edits locally; nothing is written to the database.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query *query, QObject *parent = nullptr);

    Query *query() const { return m_query; }
    void setTickField(const QString &fieldName, bool tick = true);   // kept across reopen
    bool isTickField(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QPointer<Query> m_query;
    QSet<QString> m_tickFields;   // upper case
};

} // namespace db
