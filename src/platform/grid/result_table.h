#pragma once
// The rows of an open query as a result grid shows them, Qt-free: columns
// bound to fields by name, typed cell texts, sorting and filtering as an
// index permutation over the query's rows (no copies), and cached footers
// that add up the values and round only for display. The grid's model and the batch export both read it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/row_set.h"
#include "platform/grid/column_filter.h"
#include "platform/grid/column_spec.h"
#include "platform/grid/display_format.h"
#include "platform/grid/row_sorter.h"

namespace conferencia::db { class Query; }

namespace conferencia::grid {

class ResultTable {
public:
    ResultTable() = default;
    ResultTable(const ResultTable &) = delete;
    ResultTable &operator=(const ResultTable &) = delete;

    /// Replaces the columns; clears sort and filters.
    void setColumns(std::vector<ColumnSpec> columns);
    const std::vector<ColumnSpec> &columns() const { return columns_; }
    size_t columnCount() const { return columns_.size(); }

    /// The query read by refresh(); may be null. The table keeps a pointer.
    void setQuery(db::Query *query);
    db::Query *query() const { return query_; }
    /// Re-reads the query: binds fields, types and display formats; keeps
    /// the sort column and order and the filters that still make sense (a
    /// condition on a column of the same kind; picked values that the new
    /// rows still hold, the others dropped), recomputes footers. A closed
    /// (or absent) query gives no rows and keeps the filters for the next.
    void refresh();

    void setSeparators(NumberSeparators separators);
    const NumberSeparators &separators() const { return separators_; }

    // --- shown rows ---
    size_t rowCount() const { return shown_.size(); }
    /// Row of the query's RowSet at `viewRow` (must be < rowCount()).
    uint32_t sourceRow(size_t viewRow) const { return shown_[viewRow]; }
    const std::vector<uint32_t> &shownRows() const { return shown_; }
    /// Rows of the whole result, whatever the filters.
    size_t totalRowCount() const;

    // --- cells ---
    ValueKind kind(size_t column) const { return bound_[column].kind; }
    /// Field index in the result, or -1 when the result lacks the field.
    int fieldIndex(size_t column) const { return bound_[column].field; }
    const DisplayFormat &format(size_t column) const { return bound_[column].format; }
    /// The cell shown at (viewRow, column); a null cell for unbound columns.
    const db::Cell &cell(size_t viewRow, size_t column) const;
    std::string text(size_t viewRow, size_t column) const;
    std::string_view textOf(const db::Cell &cell) const;
    bool rightAligned(size_t column) const;

    // --- order ---
    /// Sorts by `column` (-1: the result's own order). Stable: equal values
    /// keep the result's order. Nulls come first ascending, last descending;
    /// numbers before texts in mixed columns; texts ignore case and accents.
    void sort(int column, bool ascending);
    /// The first key's column, -1 without a sort.
    int sortColumn() const { return sortKeys_.empty() ? -1 : static_cast<int>(sortKeys_.front().column); }
    bool sortAscending() const { return sortKeys_.empty() || sortKeys_.front().ascending; }
    /// Sorts by several columns (SortKey::column is a column of this
    /// table): rows equal in the first key are ordered by the second, and
    /// so on. Keys on columns out of range, or a column named twice (the
    /// first counts), are dropped.
    void sortBy(std::vector<SortKey> keys);
    const std::vector<SortKey> &sortKeys() const { return sortKeys_; }

    /// Shows only the rows where some column of `columns` displays `text`
    /// (ignoring case and Latin accents, as a "contains" filter does); an
    /// empty text shows every row. Works with the column filters.
    void setFindText(const std::string &text, std::vector<size_t> columns);
    const std::string &findText() const { return findText_; }

    // --- filters ---
    void setFilter(size_t column, ColumnFilter filter);
    void clearFilter(size_t column);
    void clearFilters();
    const ColumnFilter &filter(size_t column) const { return filters_[column]; }
    bool anyFilter() const;
    /// The distinct values of `column` over the whole result, sorted, at most
    /// `limit`; `truncated` tells when more exist.
    std::vector<FilterValue> distinctValues(size_t column, size_t limit, bool *truncated = nullptr) const;
    /// How a distinct value is shown in a pick list ("" for null).
    std::string valueText(size_t column, const FilterValue &value) const;

    // --- footer ---
    bool hasFooter() const;
    bool hasFooter(size_t column) const;
    std::string footerText(size_t column) const;
    /// Sum of the shown rows' values (footerSum columns), not rounded, or the
    /// shown row count (count footers).
    double footerValue(size_t column) const;
    bool footerIsCount(size_t column) const;

private:
    struct Bound {
        int field = -1;
        ValueKind kind = ValueKind::Text;
        DisplayFormat format;
    };

    void bind();
    void rebuildOrder();
    void applyFilters();
    void computeFooters();
    void keepIfStillMeaningful(size_t column);
    void applyFind(std::vector<uint8_t> &pass) const;

    std::vector<ColumnSpec> columns_;
    std::vector<Bound> bound_;
    std::vector<ColumnFilter> filters_;
    std::vector<ValueKind> filterKinds_;  // the column's kind when its filter was set
    std::vector<double> footers_;
    db::Query *query_ = nullptr;
    const db::RowSet *rows_ = nullptr;  // null while the query is closed
    NumberSeparators separators_;
    std::vector<uint32_t> order_;  // every row, sorted
    std::vector<uint32_t> shown_;  // order_ filtered
    std::vector<SortKey> sortKeys_;
    std::string findText_;        // as typed
    std::string foldedFind_;      // folded, what rows are matched with
    std::vector<size_t> findColumns_;
};

}  // namespace conferencia::grid
