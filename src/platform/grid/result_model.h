#pragma once
// The table model of a result grid: a thin Qt face over a ResultTable,
// so cells are read from the query's rows when painted and never copied.

#include <QAbstractTableModel>
#include <QColor>
#include <QLocale>

#include <functional>
#include <optional>

#include <vector>

#include "platform/grid/grid_column.h"
#include "platform/grid/result_table.h"

namespace conferencia::grid {

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr);

    /// Replaces the columns (clears sort and filters).
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return columns_; }
    /// Footer of `column` counts the shown rows in `format` ("Total:,0").
    void setFooterCount(int column, const QString &format);
    void setQuery(db::Query *query);
    /// Re-reads the query (after it reopened or closed).
    void refresh();
    /// Separators of money and numbers; the default is the user's locale.
    void setLocale(const QLocale &locale);
    /// A background of its own for some rows (by row of the query's
    /// RowSet); rows it gives no colour keep the alternating look.
    using RowBackground = std::function<std::optional<QColor>(uint32_t sourceRow)>;
    void setRowBackground(RowBackground background);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    /// Sorts by several columns (see ResultTable::sortBy).
    void sortBy(std::vector<SortKey> keys);
    /// Narrows the rows to those showing `text` in one of `columns`.
    void setFindText(const QString &text, std::vector<size_t> columns);
    void setFilter(int column, ColumnFilter filter);
    void clearFilter(int column);
    void clearFilters();
    bool isFiltered(int column) const;

    const ResultTable &table() const { return table_; }
    QString footerText(int column) const;
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    /// The shown rows changed (filter, refresh): footers hold new totals.
    void footerChanged();
    /// A column's filter was set or cleared.
    void filtersChanged();

private:
    std::vector<ColumnSpec> specs() const;
    void reset(const std::function<void()> &change);

    std::vector<GridColumn> columns_;
    std::vector<QString> countFormats_;
    RowBackground rowBackground_;
    ResultTable table_;
};

}  // namespace conferencia::grid
