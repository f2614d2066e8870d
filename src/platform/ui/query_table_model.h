#pragma once
// A read-only table model over the rows of an open db::Query: one column per
// field (headed by the field name), one row per fetched row. A closed query
// shows no rows and no columns. The model does not see the query open or
// close by itself: call refresh() after either.

#include <QAbstractTableModel>

namespace conferencia::db {
class Query;
}

namespace conferencia::ui {

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(db::Query &query, QObject *parent = nullptr);

    db::Query &query() const { return query_; }
    /// Takes in the query's current rows and fields.
    void refresh();

    /// The field name of a column ("" outside the fields).
    QString fieldName(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    db::Query &query_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace conferencia::ui
