#pragma once
// What a window needs to know of a data-aware grid: a grid whose columns are
// the fields of a query, with one selected column. Enter handling of the
// base windows moves through the columns of such a grid.

namespace conferencia::ui {

class DataAwareGrid {
public:
    virtual ~DataAwareGrid() = default;
    /// The selected column, 0-based; 0 when nothing is selected.
    virtual int selectedIndex() const = 0;
    /// Selects a column of the current row.
    virtual void setSelectedIndex(int column) = 0;
    /// The number of field columns (0 while the query is closed).
    virtual int fieldColumnCount() const = 0;
};

}  // namespace conferencia::ui
