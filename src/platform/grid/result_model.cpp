#include "platform/grid/result_model.h"

#include <QBrush>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "platform/grid/grid_style.h"

namespace conferencia::grid {
namespace {

// A small funnel drawn beside the caption of a filtered column.
QIcon filterIcon() {
    // Drawn once, on the first call. A pixmap needs the running GUI application, so this cannot be
    // a constant at namespace scope.
    static const QIcon icon = [] {
        QPixmap pixmap(10, 10);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
        p.setBrush(QColor(0x0A, 0x24, 0x6A));
        const QPointF funnel[] = {{0.5, 0.5}, {9.5, 0.5}, {6, 5}, {6, 9.5}, {4, 8.5}, {4, 5}};
        p.drawPolygon(funnel, 6);
        return QIcon(pixmap);
    }();
    return icon;
}

}  // namespace

// Starts with the default locale's separators, so numbers are formatted properly even if
// setLocale() is never called from outside.
ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent) { setLocale(QLocale()); }

void ResultModel::reset(const std::function<void()> &change) {
    // Views drop their selection and indexes at a reset and read the counts again after it, so
    // change() is free to alter rows and columns together.
    beginResetModel();
    change();
    endResetModel();
}

std::vector<ColumnSpec> ResultModel::specs() const {
    std::vector<ColumnSpec> out;
    for (size_t i = 0; i < columns_.size(); ++i) {
        ColumnSpec s;
        s.caption = columns_[i].caption.toStdString();
        s.fieldName = columns_[i].fieldName.toStdString();
        s.width = columns_[i].width;
        s.footerSum = columns_[i].footerSum;
        // Relies on countFormats_ being as long as columns_; setColumns() is where both get their
        // size.
        s.footerCountFormat = countFormats_[i].toStdString();
        s.maxDisplayLength = columns_[i].maxDisplayLength;
        out.push_back(std::move(s));
    }
    return out;
}

void ResultModel::setColumns(std::vector<GridColumn> columns) {
    reset([&] {
        columns_ = std::move(columns);
        // Has to come before specs(), which reads one format per column. The empty strings also
        // discard the counts of the previous columns.
        countFormats_.assign(columns_.size(), QString());
        table_.setColumns(specs());
    });
    emit footerChanged();
    emit filtersChanged();
}

void ResultModel::setFooterCount(int column, const QString &format) {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return;
    countFormats_[static_cast<size_t>(column)] = format;
    // Keeps the current sort; filters are dropped with the re-read.
    const std::vector<SortKey> keys = table_.sortKeys();
    reset([&] {
        table_.setColumns(specs());
        table_.sortBy(keys);
    });
    emit footerChanged();
}

void ResultModel::setQuery(db::Query *query) {
    reset([&] { table_.setQuery(query); });
    emit footerChanged();
    emit filtersChanged();
}

void ResultModel::refresh() {
    reset([&] { table_.refresh(); });
    emit footerChanged();
    emit filtersChanged();
}

void ResultModel::setLocale(const QLocale &locale) {
    NumberSeparators separators;
    // Strings and not single characters, because a separator such as the no-break space takes two
    // bytes in UTF-8.
    separators.group = locale.groupSeparator().toStdString();
    separators.decimal = locale.decimalPoint().toStdString();
    reset([&] { table_.setSeparators(std::move(separators)); });
    emit footerChanged();
}

void ResultModel::setRowBackground(RowBackground background) {
    rowBackground_ = std::move(background);
    // Only colours change, so dataChanged is enough and the selection survives. Without rows there
    // is no valid index to report.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void ResultModel::sort(int column, Qt::SortOrder order) {
    // No footerChanged here: sums and counts do not depend on the order of the rows.
    reset([&] { table_.sort(column, order == Qt::AscendingOrder); });
}

void ResultModel::sortBy(std::vector<SortKey> keys) {
    reset([&] { table_.sortBy(std::move(keys)); });
}

void ResultModel::setFindText(const QString &text, std::vector<size_t> columns) {
    reset([&] { table_.setFindText(text.toStdString(), std::move(columns)); });
    emit footerChanged();
}

void ResultModel::setFilter(int column, ColumnFilter filter) {
    if (column < 0 || column >= columnCount()) return;
    reset([&] { table_.setFilter(static_cast<size_t>(column), std::move(filter)); });
    // Makes the header ask for its decoration again, so the funnel appears or goes away.
    emit headerDataChanged(Qt::Horizontal, column, column);
    emit footerChanged();
    emit filtersChanged();
}

void ResultModel::clearFilter(int column) { setFilter(column, ColumnFilter{}); }

void ResultModel::clearFilters() {
    reset([&] { table_.clearFilters(); });
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit footerChanged();
    emit filtersChanged();
}

bool ResultModel::isFiltered(int column) const {
    // The range check comes first because the cast would turn -1 into a huge index.
    return column >= 0 && column < columnCount() && table_.filter(static_cast<size_t>(column)).active();
}

QString ResultModel::footerText(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return QString::fromStdString(table_.footerText(static_cast<size_t>(column)));
}

QString ResultModel::cellText(int row, int column) const {
    return QString::fromStdString(table_.text(static_cast<size_t>(row), static_cast<size_t>(column)));
}

int ResultModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rowCount());
}

int ResultModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        QString text = cellText(index.row(), index.column());
        // Only texts of 40 characters or more get a tooltip: 39 characters give none, 40 give one.
        // It repeats the cell's text, which helps where a narrow column elides it.
        if (role == Qt::ToolTipRole && text.size() < 40) return {};
        return text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (table_.rightAligned(static_cast<size_t>(index.column())) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        // The callback is given the row in the query, not the one in the view, so a colour stays
        // with its record through sorting and filtering. An empty answer falls through to the
        // stripes.
        if (rowBackground_)
            if (const auto colour = rowBackground_(table_.sourceRow(static_cast<size_t>(index.row())))) return QBrush(*colour);
        // Stripes go by view row, so they keep alternating whatever the sort or filter; the top
        // row gets kEvenRow.
        return QBrush(index.row() % 2 == 0 ? style::kEvenRow : style::kOddRow);
    case Qt::ForegroundRole: return QBrush(style::kText);
    default: return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const GridColumn &c = columns_[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole: return c.caption;
    // Adds vertical centring for columns that give a horizontal alignment only.
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.headerAlignment | Qt::AlignVCenter);
    case Qt::DecorationRole: return isFiltered(section) ? QVariant(filterIcon()) : QVariant();
    // The first click on a column sorts it ascending.
    case Qt::InitialSortOrderRole: return QVariant::fromValue(Qt::AscendingOrder);
    default: return {};
    }
}

Qt::ItemFlags ResultModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Leaves out the editable flag, so the model itself refuses editing whatever the view's
    // triggers are.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace conferencia::grid
