#pragma once
// A filter on one column: a list of picked values, or a typed condition
// such as ">1000", ">40.000,00", "<=31/12/2024", "<>0" or plain text (rows
// whose shown text contains it, ignoring letter case and accents).

#include <cstdint>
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
    bool dayCount = false;    // the operand is a date or date-time, compared to the second
    bool wholeDays = false;   // a date without time: compares each value's day
    /// Numbers: the typed value exactly, and the decimals the column shows
    /// (-1: numbers shown plain, to fifteen significant digits).
    DecimalNumber decimal;
    int shownDecimals = -1;
    /// `decimal` counted in units of the decimals compared, when it fits:
    /// most cells then compare as whole numbers.
    std::optional<int64_t> units;
};

/// A typed condition, or why the text is none.
struct ConditionReading {
    std::optional<FilterCondition> condition;
    /// Portuguese, to follow "Condição inválida para esta coluna:": "escreva
    /// um valor como 40.000,00", "escreva uma data como 31/12/2026", "a data
    /// 31/02/2026 não existe". Empty when the text is blank.
    std::string problem;
};

/// Reads a condition typed for a column of `kind` shown in `format`: an
/// operator (<, <=, >, >=, =, <>) then a value as the grid shows it, no
/// operator meaning "contains". Numbers take the separators of the grid's
/// regional settings: decimals after the decimal separator, grouping
/// optional but, where used, in groups of three ("40.000,00", "40000,5",
/// "-1.234,56", "40.000"; "4.00,00" is refused); no exponents. Dates are
/// dd/MM/yyyy (day and month may have one digit, the year has four) with
/// an optional hh:mm or hh:mm:ss. A money column without a format of its
/// own shows two decimals.
ConditionReading readCondition(std::string_view text, ValueKind kind, const NumberSeparators &separators,
                               const DisplayFormat &format = {});

/// readCondition's condition; nothing when the text is blank or refused.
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
    /// Numbers compare as the column shows them (see readCondition), date-
    /// times to the second.
    bool accepts(const db::RowSet &rows, const db::Cell &cell, const std::string &shownText) const;
    /// True when accepts() needs the cell's shown text.
    bool needsText() const { return condition && condition->op == FilterOp::Contains; }
};

}  // namespace conferencia::grid
