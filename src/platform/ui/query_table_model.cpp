#include "platform/ui/query_table_model.h"

#include "platform/db/query.h"

namespace conferencia::ui {

QueryTableModel::QueryTableModel(db::Query &query, QObject *parent) : QAbstractTableModel(parent), query_(query) {
    refresh();
}

void QueryTableModel::refresh() {
    beginResetModel();
    const bool active = query_.active();
    rows_ = active ? static_cast<int>(query_.recordCount()) : 0;
    columns_ = active ? static_cast<int>(query_.fieldCount()) : 0;
    endResetModel();
}

QString QueryTableModel::fieldName(int column) const {
    if (column < 0 || column >= columns_) return {};
    return QString::fromStdString(query_.rows().columns().at(static_cast<size_t>(column)).name);
}

int QueryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int QueryTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant QueryTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    const auto &rows = query_.rows();
    const auto column = static_cast<size_t>(index.column());
    const db::Cell &cell = rows.cell(static_cast<size_t>(index.row()), column);
    if (role == Qt::TextAlignmentRole) {
        const bool number = cell.kind == db::Cell::Integer || cell.kind == db::Cell::Float;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (cell.kind) {
    case db::Cell::Null: return {};
    case db::Cell::Integer: return QVariant::fromValue<qlonglong>(cell.i);
    case db::Cell::Float: return QString::fromStdString(db::formatNumber(cell.d));
    case db::Cell::Text: {
        const auto text = rows.text(cell);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case db::Cell::DateTime:
        return QString::fromStdString(db::formatDateText(cell.d, rows.columns().at(column).type));
    }
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return fieldName(section);
    if (section < 0 || section >= rows_) return {};
    return section + 1;
}

}  // namespace conferencia::ui
