#include "platform/ui/db_grid.h"

#include <QHeaderView>

namespace conferencia::ui {

DBGrid::DBGrid(QWidget *parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
}

void DBGrid::setQuery(db::Query *query) {
    auto *old = model_;
    model_ = query ? new QueryTableModel(*query, this) : nullptr;
    setModel(model_);
    delete old;
}

void DBGrid::refresh() {
    if (!model_) return;
    const int column = selectedIndex();
    model_->refresh();
    // A re-opened query starts at its first row.
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, std::min(column, model_->columnCount() - 1)));
}

QString DBGrid::fieldName(int column) const { return model_ ? model_->fieldName(column) : QString(); }

int DBGrid::selectedIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void DBGrid::setSelectedIndex(int column) {
    if (!model_ || column < 0 || column >= model_->columnCount()) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (model_->rowCount() == 0) {
        // No row to stand on: remember the column through the header alone.
        return;
    }
    setCurrentIndex(model_->index(row, column));
}

int DBGrid::fieldColumnCount() const { return model_ ? model_->columnCount() : 0; }

}  // namespace conferencia::ui
