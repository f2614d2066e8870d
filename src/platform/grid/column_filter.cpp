#include "platform/grid/column_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/date_time.h"
#include "platform/grid/cell_text.h"

namespace conferencia::grid {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<double> parseNumber(std::string_view text, const NumberSeparators &separators) {
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        if (!separators.group.empty() && text.substr(i, separators.group.size()) == separators.group) {
            i += separators.group.size();
        } else if (!separators.decimal.empty() && text.substr(i, separators.decimal.size()) == separators.decimal) {
            plain += '.';
            i += separators.decimal.size();
        } else {
            plain += text[i++];
        }
    }
    if (plain.empty() || plain.find_first_not_of("+-0123456789.") != std::string::npos) return std::nullopt;
    char *end = nullptr;
    double value = std::strtod(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "dd/MM/yyyy" with an optional " hh:mm" or " hh:mm:ss"; `hasTime` tells
// which.
std::optional<double> parseDate(std::string_view text, bool *hasTime) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    std::string s(text);
    int fields = std::sscanf(s.c_str(), "%2d/%2d/%4d%n %2d:%2d%n:%2d%n", &day, &month, &year, &used, &hour, &minute,
                             &used, &second, &used);
    if (fields < 3 || fields == 4 || static_cast<size_t>(used) != s.size()) return std::nullopt;
    if (!db::isValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    *hasTime = fields > 3;
    return db::toDateTime(year, month, day, hour, minute, second);
}

int compareValues(const FilterValue &a, const FilterValue &b) {
    if (a.type != b.type) return a.type < b.type ? -1 : 1;
    switch (a.type) {
    case FilterValue::Type::Null: return 0;
    case FilterValue::Type::Number: return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case FilterValue::Type::Text: return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
    }
    return 0;
}

bool holds(FilterOp op, int order) {
    switch (op) {
    case FilterOp::Less: return order < 0;
    case FilterOp::LessOrEqual: return order <= 0;
    case FilterOp::Greater: return order > 0;
    case FilterOp::GreaterOrEqual: return order >= 0;
    case FilterOp::Equal: return order == 0;
    case FilterOp::NotEqual: return order != 0;
    case FilterOp::Contains: return false;
    }
    return false;
}

}  // namespace

FilterValue FilterValue::of(const db::RowSet &rows, const db::Cell &cell) {
    FilterValue v;
    switch (cell.kind) {
    case db::Cell::Null: break;
    case db::Cell::Integer: v.type = Type::Number; v.number = static_cast<double>(cell.i); break;
    case db::Cell::Float:
    case db::Cell::DateTime: v.type = Type::Number; v.number = cell.d; break;
    case db::Cell::Text: v.type = Type::Text; v.text = rows.text(cell); break;
    }
    return v;
}

bool operator==(const FilterValue &a, const FilterValue &b) { return compareValues(a, b) == 0; }
bool operator<(const FilterValue &a, const FilterValue &b) { return compareValues(a, b) < 0; }

std::optional<FilterCondition> parseCondition(std::string_view text, ValueKind kind, const NumberSeparators &separators) {
    text = trim(text);
    FilterCondition c;
    c.typedText = std::string(text);
    static const std::pair<std::string_view, FilterOp> operators[] = {
        {"<=", FilterOp::LessOrEqual}, {">=", FilterOp::GreaterOrEqual}, {"<>", FilterOp::NotEqual},
        {"<", FilterOp::Less},         {">", FilterOp::Greater},         {"=", FilterOp::Equal},
    };
    bool hasOperator = false;
    for (auto &[symbol, op] : operators) {
        if (text.substr(0, symbol.size()) == symbol) {
            c.op = op;
            text = trim(text.substr(symbol.size()));
            hasOperator = true;
            break;
        }
    }
    if (text.empty()) return std::nullopt;
    if (!hasOperator) {
        c.op = FilterOp::Contains;
        c.operand.type = FilterValue::Type::Text;
        c.operand.text = foldText(text);
        return c;
    }
    switch (kind) {
    case ValueKind::Text:
        c.operand.type = FilterValue::Type::Text;
        c.operand.text = foldText(text);
        return c;
    case ValueKind::Integer:
    case ValueKind::Number:
    case ValueKind::Money: {
        auto number = parseNumber(text, separators);
        if (!number) return std::nullopt;
        c.operand.type = FilterValue::Type::Number;
        c.operand.number = *number;
        return c;
    }
    case ValueKind::Date:
    case ValueKind::DateTime: {
        bool hasTime = false;
        auto day = parseDate(text, &hasTime);
        if (!day) return std::nullopt;
        c.operand.type = FilterValue::Type::Number;
        c.operand.number = *day;
        c.wholeDays = !hasTime;
        return c;
    }
    }
    return std::nullopt;
}

bool ColumnFilter::accepts(const db::RowSet &rows, const db::Cell &cell, const std::string &shownText) const {
    if (rejectAll) return false;
    if (!values.empty()) return std::binary_search(values.begin(), values.end(), FilterValue::of(rows, cell));
    if (!condition) return true;
    const FilterCondition &c = *condition;
    if (cell.kind == db::Cell::Null) return c.op == FilterOp::NotEqual;
    if (c.op == FilterOp::Contains) return foldText(shownText).find(c.operand.text) != std::string::npos;

    FilterValue value;
    if (c.operand.type == FilterValue::Type::Text) {
        value.type = FilterValue::Type::Text;
        value.text = cell.kind == db::Cell::Text ? foldText(rows.text(cell)) : foldText(shownText);
    } else {
        value = FilterValue::of(rows, cell);
        if (value.type != FilterValue::Type::Number) return c.op == FilterOp::NotEqual;
        if (cell.kind == db::Cell::DateTime && c.wholeDays) value.number = db::datePart(value.number);
        // Equal amounts that differ below a millionth count as equal, so
        // "=0,1" finds the 0.1 that came out of a sum.
        if (std::fabs(value.number - c.operand.number) <= 1e-9 * std::max(1.0, std::fabs(value.number)))
            value.number = c.operand.number;
    }
    return holds(c.op, compareValues(value, c.operand));
}

}  // namespace conferencia::grid
