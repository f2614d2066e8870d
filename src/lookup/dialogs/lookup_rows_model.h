#pragma once
// The rows of a lookup dialog's query as a read-only table model: one
// column per result column, titled by the column's name, cells read straight
// from the query's fetched rows (nothing is copied, so a million rows cost
// nothing extra).
//
// A multi-select dialog also names its selection column: the marks then live
// in the model's own copy of that column, start from the values the
// statement gave, and are the only editable cells (a check box). They never
// reach the database; reload() starts them again from the statement.

#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>
#include <optional>
#include <vector>

namespace conferencia::db { class Query; }

namespace conferencia::lookup {

class LookupRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Sort key of a cell (numbers and dates as numbers), for a sorting proxy.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit LookupRowsModel(QObject *parent = nullptr);

    /// The query whose rows are shown; nullptr shows nothing. Call reload()
    /// after the query opens or closes.
    void setQuery(db::Query *query);
    db::Query *query() const { return query_; }

    /// Re-reads the query: its columns and rows while it is open, nothing while closed.
    void reload();

    /// Result column holding the selection marks (1 marked, anything else
    /// not; 0 when it is 0), or none. Takes effect at the next reload().
    void setMarkColumn(std::optional<int> column) { markColumn_ = column; }
    std::optional<int> markColumn() const { return markColumn_; }
    /// The mark of a row as the dialog holds it.
    int32_t mark(int row) const { return marks_.at(static_cast<size_t>(row)); }
    void setMark(int row, int32_t value);

    /// Result column whose text must read "1" for a row to be drawn in black;
    /// rows where it reads anything else are drawn in red. None: all black.
    void setStatusColumn(std::optional<int> column);

    /// Name of a result column as the query reports it.
    QString columnName(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isMarkColumn(int column) const { return markColumn_ && *markColumn_ == column; }
    bool isInactive(int row) const;

    db::Query *query_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    std::optional<int> markColumn_;
    std::optional<int> statusColumn_;
    std::vector<int32_t> marks_;
};

}  // namespace conferencia::lookup
