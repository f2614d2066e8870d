#pragma once
// A read-only result grid over an open db::Query: one caption-less band
// header above the column headers, typed cells (money ",0.00" with the
// user's regional separators, dates dd/MM/yyyy), sorting by header click,
// per-column filters, a footer row of cached sums or a count, Ctrl+C copy
// and export of exactly what is shown through a spreadsheet::SheetSource.
//
// The grid never copies the rows: it reads the query's RowSet through an
// index permutation (sort and filter), so a million rows cost one int per
// row. The query must outlive the grid or be detached with setQuery(nullptr).

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/grid/column_filter.h"
#include "platform/grid/grid_column.h"
#include "platform/grid/row_sorter.h"

class QAction;
class QLocale;
class QMenu;
class QTableView;

namespace conferencia::db { class Query; }
namespace conferencia::spreadsheet { class SheetSource; }

namespace conferencia::grid {

class ColumnChooserDialog;
class FilterDialog;
class FindPanel;
class ResultModel;

class ResultGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);
    ~ResultGrid() override;

    /// Replaces the columns (clears sort and filters). Widths of 0 take the
    /// default 64 pixels.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const;

    /// The query whose rows are shown: its rows while active, nothing while
    /// closed. Fields are matched to columns by name without regard to case;
    /// a column whose field the result lacks shows empty cells. Call
    /// refresh() after the query reopens (or closes).
    void setQuery(db::Query *query);
    db::Query *query() const;
    /// Re-reads the query (rows, field types, display formats); keeps the
    /// sort column and drops filters whose values no longer make sense.
    void refresh();

    /// A plain table view: no (caption-less) band row above the headers.
    void setBandHeaderVisible(bool visible);
    /// The last column takes whatever width the others leave free.
    void setLastColumnStretches(bool stretches);

    /// Footer of `column` shows the number of shown rows in a Delphi-style
    /// format such as "Total:,0" ("Total:1.234"). Replaces a sum there.
    void setFooterCount(int column, const QString &format);

    /// Rows shown after filtering.
    int visibleRowCount() const;
    /// Rows of the query, filtered or not (0 while it is closed).
    int totalRowCount() const;
    /// The active filters in words ("Conta Contábil = 1.1.2.01.0001"); empty
    /// without filters.
    QString filterDescription() const;
    /// Row of the query's RowSet shown at `viewRow`; -1 when out of range.
    int rowAt(int viewRow) const;

    /// Sorts by `column` (-1 clears the sort); stable, nulls first ascending.
    void sortBy(int column, Qt::SortOrder order);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    /// Sorts by several columns (SortKey::column is a grid column): the
    /// first key shows as the header's sort arrow, the others get arrows of
    /// their own. Empty clears the sort.
    void setSortKeys(std::vector<SortKey> keys);
    const std::vector<SortKey> &sortKeys() const;
    /// What Shift+click on a title does: without a sort the column becomes
    /// the sort; a column already sorted on turns its direction round; any
    /// other is added as the last key, ascending.
    void addSortKey(int column);

    /// Sizes `column` to its caption (with the sort arrow's room), its
    /// widest shown cell and its footer: wider or narrower.
    void fitColumn(int column);
    /// fitColumn for every shown column.
    void fitAllColumns();
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const;
    /// The column's width, or the one it gets back when shown again.
    int columnWidth(int column) const;
    /// The columns in the order shown (logical indices, hidden ones too).
    std::vector<int> columnOrder() const;
    /// Puts the columns in `order` (logical indices); columns it leaves out
    /// follow in their present order.
    void setColumnOrder(const std::vector<int> &order);
    /// The width setColumns gave `column`, or what its footer's total needs
    /// when that is more.
    int defaultColumnWidth(int column) const;
    /// Back to the columns as setColumns set them: their order and widths,
    /// all shown, no sort.
    void restoreDefaultLayout();
    /// "Escolher colunas": the columns in the order shown with boxes for
    /// the shown ones; the caller runs it and passes it to applyColumnChoice.
    std::unique_ptr<ColumnChooserDialog> createColumnChooser();
    void applyColumnChoice(const ColumnChooserDialog &dialog);

    /// Shows the find bar (Ctrl+F) with the cursor in it.
    void openFindPanel();
    /// Shows only the rows where some shown column holds `text`, ignoring
    /// case and accents as a "contains" filter does; footers follow.
    /// Empty shows every row again.
    void setFindText(const QString &text);
    QString findText() const;
    FindPanel *findPanel() const;

    /// Sets or replaces the filter of `column` (what the filter dialog does).
    void setFilter(int column, ColumnFilter filter);
    bool isFiltered(int column) const;
    /// Drops every column filter and the find bar's text.
    void clearFilters();
    /// Number separators from `locale` instead of those of the window the
    /// grid is in (the grid follows its widget locale, QWidget::locale()).
    void setLocale(const QLocale &locale);
    /// Gives some rows (by row of the query's RowSet) a background of their
    /// own; the others keep the alternating colours.
    void setRowBackground(std::function<std::optional<QColor>(uint32_t sourceRow)> background);

    /// Footer text of a column as shown ("" when the column has no footer).
    QString footerText(int column) const;

    /// The selected cells as tab-separated lines (rows in view order,
    /// columns left to right, displayed texts); what Ctrl+C copies.
    QString selectedText() const;
    /// Where Ctrl+C sends the text; without one it goes to QClipboard.
    void setClipboardSink(std::function<void(QString)> sink);

    /// Runs the grid's own event handlers (menus, header clicks, copy);
    /// windows route them through ui::Application::dispatch. Without one
    /// a handler runs directly and an exception is logged and dropped.
    using HandlerRunner = std::function<void(QObject *sender, const std::function<void()> &handler)>;
    void setHandlerRunner(HandlerRunner runner);

    /// Replaces the grid's built-in texts (see control_texts.h for the
    /// identifiers) when the translator returns a text.
    void setControlTextTranslator(std::function<std::optional<QString>(const char *id)> translator);

    /// What the view shows, in its order and with its filters: captions,
    /// kinds, widths, cells and footer. Valid while the grid and its query
    /// stay unchanged.
    std::unique_ptr<spreadsheet::SheetSource> sheetSource(const QString &sheetName) const;
    /// Adds an entry to the rows' context menu, after the grid's own.
    void addContextAction(QAction *action);

    /// The header's context menu for `column` (sort, filter, clear filter,
    /// clear all filters); the caller owns it.
    QMenu *createHeaderMenu(int column);
    /// The filter dialog of `column`; accepting it is up to the caller, who
    /// then passes its filter() to setFilter().
    std::unique_ptr<FilterDialog> createFilterDialog(int column);

    QTableView *view() const;
    ResultModel *model() const;
    /// Cells painted since the last reset, for checking that scrolling
    /// repaints only the visible rows.
    long long paintedCellCount() const;
    void resetPaintedCellCount();

signals:
    /// The rows shown changed: a filter was set or cleared, the query was re-read.
    void shownRowsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace conferencia::grid
