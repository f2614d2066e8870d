/*
 * Presents the fetched rows of a query to Qt's views and keeps an editable mark for each row.
 * reload() takes the row and column counts and the starting marks from the query, while data()
 * reads other cells from the query at the moment they are asked for. The counts must therefore
 * match the query's rows, so reload() has to follow every opening or closing before the view reads
 * cells again. Marks changed through setData() or setMark() live only until the next reload.
 */
#include "lookup/dialogs/lookup_rows_model.h"

#include <QBrush>

#include "lookup/dialogs/row_values.h"
#include "platform/db/query.h"

namespace conferencia::lookup {

LookupRowsModel::LookupRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

// Keeps only the pointer: the model never deletes the query, which must stay alive while it is set
// here.
void LookupRowsModel::setQuery(db::Query *query) {
    query_ = query;
    reload();
}

// The reset makes views and proxies drop their old indexes, so the current row and selection are
// lost and the caller has to set them again.
void LookupRowsModel::reload() {
    beginResetModel();
    const bool open = query_ && query_->active();
    columns_ = open ? static_cast<int>(query_->rows().columnCount()) : 0;
    rows_ = open ? static_cast<int>(query_->rows().rowCount()) : 0;
    // Sized by the rows even without a mark column, so mark() works for every loaded row and gives
    // 0 until a mark is set.
    marks_.assign(static_cast<size_t>(rows_), 0);
    // Numbers are cut to whole ones, so 1.0 becomes 1. Text "0" becomes 0, "1" becomes 1 and other
    // text, such as "S", becomes 2, which counts as not marked. Cells of other kinds keep 0.
    if (markColumn_ && *markColumn_ < columns_) {
        const db::RowSet &rs = query_->rows();
        for (int r = 0; r < rows_; ++r) {
            const db::Cell &c = rs.cell(static_cast<size_t>(r), static_cast<size_t>(*markColumn_));
            if (c.kind == db::Cell::Integer) marks_[static_cast<size_t>(r)] = static_cast<int32_t>(c.i);
            else if (c.kind == db::Cell::Float) marks_[static_cast<size_t>(r)] = static_cast<int32_t>(c.d);
            else if (c.kind == db::Cell::Text) marks_[static_cast<size_t>(r)] = rs.text(c) == "0" ? 0 : (rs.text(c) == "1" ? 1 : 2);
        }
    }
    endResetModel();
}

// A row out of range throws from at() before anything changes. Without a mark column the value is
// stored but no view is told.
void LookupRowsModel::setMark(int row, int32_t value) {
    marks_.at(static_cast<size_t>(row)) = value;
    if (markColumn_) {
        const QModelIndex cell = index(row, *markColumn_);
        emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::DisplayRole});
    }
}

void LookupRowsModel::setStatusColumn(std::optional<int> column) {
    statusColumn_ = column;
    // Every row's colour may change, so the whole table is announced; an empty table has no corner
    // cells to name.
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::ForegroundRole});
}

bool LookupRowsModel::isInactive(int row) const {
    // A status column beyond the result's columns counts as none, so no row turns red.
    if (!statusColumn_ || *statusColumn_ >= columns_) return false;
    return cellText(query_->rows(), static_cast<size_t>(row), static_cast<size_t>(*statusColumn_)) != "1";
}

QString LookupRowsModel::columnName(int column) const {
    if (column < 0 || column >= columns_) return {};
    return QString::fromStdString(query_->rows().columns()[static_cast<size_t>(column)].name);
}

int LookupRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int LookupRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant LookupRowsModel::data(const QModelIndex &index, int role) const {
    // Rejects indexes of another model or outside the current counts before they reach the marks
    // or the query's rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const size_t row = static_cast<size_t>(index.row());
    const size_t column = static_cast<size_t>(index.column());
    // The mark column shows only its check box, because DisplayRole falls to the default. A mark
    // of 2 looks unchecked like 0, yet SortRole still tells them apart.
    if (isMarkColumn(index.column())) {
        const int32_t mark = marks_[row];
        switch (role) {
            case Qt::CheckStateRole: return mark == 1 ? Qt::Checked : Qt::Unchecked;
            case SortRole: return mark;
            case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
            default: return {};
        }
    }
    const db::RowSet &rs = query_->rows();
    switch (role) {
        case Qt::DisplayRole: return cellDisplayText(rs, row, column);
        case SortRole: return cellSortKey(rs, row, column);
        case Qt::TextAlignmentRole: {
            const db::Cell::Kind kind = rs.cell(row, column).kind;
            const bool number = kind == db::Cell::Integer || kind == db::Cell::Float;
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        case Qt::ForegroundRole:
            return isInactive(index.row()) ? QVariant(QBrush(Qt::red)) : QVariant();
        default: return {};
    }
}

QVariant LookupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
    // The mark column's title is left blank.
    if (role == Qt::DisplayRole) return isMarkColumn(section) ? QString() : columnName(section);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags LookupRowsModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only checkable, never ItemIsEditable, so a view opens no text editor even on this column.
    if (isMarkColumn(index.column())) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool LookupRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || !isMarkColumn(index.column()) || role != Qt::CheckStateRole) return false;
    // Qt::Checked has the value 2 but a mark is 1, so the state is translated, not stored. Any
    // other state gives 0, so a mark of 2 is not restored by ticking and unticking.
    setMark(index.row(), value.toInt() == Qt::Checked ? 1 : 0);
    return true;
}

}  // namespace conferencia::lookup
