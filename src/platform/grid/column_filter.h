#pragma once
// A filter on one column: a list of picked values, or a typed condition
// such as ">1000", "<=31/12/2024", "<>0" or plain text (rows whose shown
// text contains it, ignoring letter case and accents).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/row_set.h"
#include "platform/grid/column_spec.h"
#include "platform/grid/display_format.h"

namespace conferencia::grid {

/// One distinct value of a column: null, a number (also dates as day
/// counts) or a text. Ordered nulls first, then numbers, then texts.
struct FilterValue {
    enum class Type { Null, Number, Text } type = Type::Null;
    double number = 0;
    std::string text;

    static FilterValue of(const db::RowSet &rows, const db::Cell &cell);
    friend bool operator==(const FilterValue &a, const FilterValue &b);
    friend bool operator<(const FilterValue &a, const FilterValue &b);
};

enum class FilterOp { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual, Contains };

struct FilterCondition {
    FilterOp op = FilterOp::Contains;
    FilterValue operand;      // typed for the column; Contains keeps the folded text
    std::string typedText;    // as the user wrote it, shown back in the dialog
    bool wholeDays = false;   // a date without time: compares each value's day
};

/// Reads a condition typed for a column of `kind`: an operator (<, <=, >,
/// >=, =, <>) then a value in the column's shown form (numbers with the
/// given separators, grouping optional; dates dd/MM/yyyy with an optional
/// hh:mm[:ss]); no operator means "contains". Returns nothing when the
/// value does not read as the column's kind or the text is blank.
std::optional<FilterCondition> parseCondition(std::string_view text, ValueKind kind, const NumberSeparators &separators);

struct ColumnFilter {
    /// Picked values, sorted and unique; empty when the filter is a condition.
    std::vector<FilterValue> values;
    std::optional<FilterCondition> condition;
    /// Every value unticked: no row passes.
    bool rejectAll = false;

    bool active() const { return rejectAll || !values.empty() || condition.has_value(); }
    /// Whether a row whose cell is `cell` (shown as `shownText` for
    /// "contains") passes. A null cell passes only "<>" and a picked null.
    bool accepts(const db::RowSet &rows, const db::Cell &cell, const std::string &shownText) const;
    /// True when accepts() needs the cell's shown text.
    bool needsText() const { return condition && condition->op == FilterOp::Contains; }
};

}  // namespace conferencia::grid
