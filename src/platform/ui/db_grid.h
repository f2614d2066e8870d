#pragma once
// The standard data-aware grid: a table view over a db::Query, one column
// per field, a selected column, and a title-click signal for re-ordering.

#include <QTableView>

#include "platform/ui/data_aware_grid.h"
#include "platform/ui/query_table_model.h"

namespace conferencia::ui {

class DBGrid : public QTableView, public DataAwareGrid {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    /// Shows the rows of `query` (not owned; it must outlive the grid or be
    /// replaced first). nullptr shows nothing.
    void setQuery(db::Query *query);
    db::Query *query() const { return model_ ? &model_->query() : nullptr; }
    QueryTableModel *queryModel() const { return model_; }
    /// Takes in the query's rows again after it was opened or closed.
    void refresh();

    /// The field name behind a column ("" when there is none).
    QString fieldName(int column) const;

    int selectedIndex() const override;
    void setSelectedIndex(int column) override;
    int fieldColumnCount() const override;

signals:
    /// The title of a column was clicked.
    void titleClicked(int column);

private:
    QueryTableModel *model_ = nullptr;
};

}  // namespace conferencia::ui
