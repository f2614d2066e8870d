#pragma once
// The data grid of the lookup dialogs: a read-only table over a query's
// rows with bold column titles, a current row that is always the first one
// after the rows are re-read, and title clicks reported to the dialog
// (which re-orders the statement) unless the grid sorts its loaded rows
// itself.

#include <QTableView>

class QSortFilterProxyModel;

namespace conferencia::db { class Query; }

namespace conferencia::lookup {

class LookupRowsModel;

class QueryGrid : public QTableView {
    Q_OBJECT
public:
    explicit QueryGrid(QWidget *parent = nullptr);
    ~QueryGrid() override;

    void setQuery(db::Query *query);
    db::Query *query() const;
    LookupRowsModel &rowsModel() const { return *rows_; }

    /// Header clicks sort the loaded rows inside the grid instead of being
    /// reported by titleClicked (the statement is not touched).
    void enableLocalSorting();

    /// Re-reads the query after it opened or closed; the current row becomes
    /// the first one shown (none when there are no rows).
    void refresh();

    /// With more than three columns shown, each column as wide as its title
    /// and the rows it holds (the user may resize them); with three or fewer
    /// they share the grid's width.
    void sizeColumnsToContents();

    /// Rows shown.
    int rowCount() const;
    /// Result row shown at view row `viewRow`.
    int sourceRow(int viewRow) const;
    /// Result row of the current row; -1 when there are no rows.
    int currentSourceRow() const;
    /// Makes the first row shown current; nothing when there are none.
    void goToFirstRow();
    /// Makes the row shown at `viewRow` current.
    void goToViewRow(int viewRow);
    /// View row showing result row `sourceRow`.
    int viewRow(int sourceRow) const;

    /// Name of the result column shown at `column`.
    QString fieldName(int column) const;

signals:
    /// A column title was clicked (not while the grid sorts by itself).
    void titleClicked(int column);
    /// The rows were re-read (after every opening or closing of the query).
    void refreshed();

private:
    int firstVisibleColumn() const;

    LookupRowsModel *rows_;
    QSortFilterProxyModel *sorter_ = nullptr;
};

}  // namespace conferencia::lookup
