/*
 * Shows a query's rows in a table view, one selected row at a time, through a LookupRowsModel and,
 * when local sorting is on, a proxy above it. Row numbers then exist in two forms: view rows as
 * displayed and source rows as fetched, converted by sourceRow() and viewRow(). Anything that
 * reads the query or the marks needs source rows. After the query opens or closes, refresh() must
 * run to reload the model and select the first row again.
 */
#include "lookup/dialogs/query_grid.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

#include "lookup/dialogs/lookup_rows_model.h"

namespace conferencia::lookup {

QueryGrid::QueryGrid(QWidget *parent) : QTableView(parent), rows_(new LookupRowsModel(this)) {
    setModel(rows_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows follow the font's height plus 4 pixels, so a height of 13 gives rows of 17.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // `sorter_` is tested at each click, so enabling local sorting later silences titleClicked and
    // leaves the click to Qt's own sorting.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!sorter_) emit titleClicked(column);
    });
}

QueryGrid::~QueryGrid() = default;

void QueryGrid::setQuery(db::Query *query) {
    rows_->setQuery(query);
    goToFirstRow();
}

db::Query *QueryGrid::query() const { return rows_->query(); }

void QueryGrid::enableLocalSorting() {
    if (sorter_) return;
    sorter_ = new QSortFilterProxyModel(this);
    sorter_->setSourceModel(rows_);
    sorter_->setSortRole(LookupRowsModel::SortRole);
    // Rows stay where they are when a cell changes, so ticking a mark does not move its row in a
    // grid sorted by marks.
    sorter_->setDynamicSortFilter(false);
    setModel(sorter_);
    setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current column; column -1 returns to the
    // fetched order until a title is clicked.
    sortByColumn(-1, Qt::AscendingOrder);
}

void QueryGrid::refresh() {
    rows_->reload();
    // Emitted before a row is selected, so a listener may hide or size columns and goToFirstRow()
    // still picks a visible one.
    emit refreshed();
    goToFirstRow();
}

// Hidden columns do not count. With four visible ones each fits its contents and can be dragged;
// with three or fewer they share the grid's width.
void QueryGrid::sizeColumnsToContents() {
    int shown = 0;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) ++shown;
    if (shown > 3) {
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        resizeColumnsToContents();
    } else {
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
}

int QueryGrid::rowCount() const { return model()->rowCount(); }

// Only the row matters, so column 0 serves for the mapping even when hidden. With a sorter, a row
// out of range gives -1; without one the number is returned unchanged.
int QueryGrid::sourceRow(int viewRow) const {
    if (!sorter_) return viewRow;
    return sorter_->mapToSource(sorter_->index(viewRow, 0)).row();
}

int QueryGrid::viewRow(int sourceRow) const {
    if (!sorter_) return sourceRow;
    return sorter_->mapFromSource(rows_->index(sourceRow, 0)).row();
}

// Returns -1 for an empty grid; with rows but no current cell, the first displayed row stands in.
int QueryGrid::currentSourceRow() const {
    if (rowCount() == 0) return -1;
    const QModelIndex current = currentIndex();
    return sourceRow(current.isValid() ? current.row() : 0);
}

int QueryGrid::firstVisibleColumn() const {
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) return c;
    return 0;
}

void QueryGrid::goToFirstRow() { goToViewRow(0); }

void QueryGrid::goToViewRow(int viewRow) {
    // Also covers an empty grid, where even row 0 is out of range.
    if (viewRow < 0 || viewRow >= rowCount()) return;
    // The cell must be in a visible column, as scrollTo() does nothing for a hidden one.
    const QModelIndex target = model()->index(viewRow, firstVisibleColumn());
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

// The proxy reorders rows but not columns, so a view column can be used on the source model
// directly.
QString QueryGrid::fieldName(int column) const { return rows_->columnName(column); }

}  // namespace conferencia::lookup
