#include "platform/grid/column_filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/db/date_time.h"
#include "platform/grid/cell_text.h"
#include "platform/text/number_text.h"

namespace conferencia::grid {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------- numbers

// A space, a no-break, a narrow no-break and a thin space.
constexpr std::string_view kSpaces[] = {" ", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};

// Bytes of a group separator at the start of `text`, 0 when there is none.
// Where the regional settings group with a special space, any space does.
size_t groupSeparatorAt(std::string_view text, const std::string &group) {
    if (group.empty()) return 0;
    if (text.starts_with(group)) return group.size();
    if (std::find(std::begin(kSpaces), std::end(kSpaces), group) == std::end(kSpaces)) return 0;
    for (std::string_view space : kSpaces)
        if (text.starts_with(space)) return space.size();
    return 0;
}

// Bytes of a sign at the start of `text` ("-", "+" or the minus sign U+2212).
size_t signAt(std::string_view text, bool *negative) {
    if (text.starts_with('-')) return *negative = true, 1;
    if (text.starts_with("\xE2\x88\x92")) return *negative = true, 3;
    if (text.starts_with('+')) return 1;
    return 0;
}

void dropLeadingZeros(std::string &digits) { digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size())); }

// A number as the grid shows it: [sign] digits, grouped in threes or not,
// [decimal separator and digits].
std::optional<DecimalNumber> readNumber(std::string_view text, const NumberSeparators &separators) {
    DecimalNumber n;
    size_t i = signAt(text, &n.negative);
    size_t sinceGroup = 0;  // digits since the last group separator
    bool grouped = false;
    while (i < text.size()) {
        if (isDigit(text[i])) {
            n.digits += text[i++];
            ++sinceGroup;
            continue;
        }
        const size_t group = groupSeparatorAt(text.substr(i), separators.group);
        if (group == 0) break;
        // The first group has one to three digits, every further one three.
        if (sinceGroup == 0 || sinceGroup > 3 || (grouped && sinceGroup != 3)) return std::nullopt;
        grouped = true;
        sinceGroup = 0;
        i += group;
    }
    if (grouped && sinceGroup != 3) return std::nullopt;
    if (!separators.decimal.empty() && text.substr(i).starts_with(separators.decimal)) {
        i += separators.decimal.size();
        const size_t integerDigits = n.digits.size();
        while (i < text.size() && isDigit(text[i])) n.digits += text[i++];
        n.scale = static_cast<int>(n.digits.size() - integerDigits);
        if (n.scale == 0) return std::nullopt;
    }
    if (i != text.size() || n.digits.empty()) return std::nullopt;
    dropLeadingZeros(n.digits);
    if (n.digits.empty()) n.negative = false;
    return n;
}

double toDouble(const DecimalNumber &n) {
    std::string plain = n.negative ? "-" : "";
    plain += n.digits.empty() ? "0" : n.digits;
    plain += "e-" + std::to_string(n.scale);
    return text::parseNumber(plain).value_or(HUGE_VAL);
}

// A cell's number as the grid shows it: its fifteen significant digits,
// rounded to `decimals` places when the column shows a fixed number of them.
DecimalNumber shownNumber(double value, int decimals) {
    DecimalNumber n = significantDigits(value);
    if (decimals >= 0 && n.scale > decimals) rescale(n, decimals);
    dropLeadingZeros(n.digits);
    if (n.digits.empty()) n.negative = false;
    return n;
}

// The decimals a cell and a typed number compare at: the column's, or the
// typed ones where more were typed; -1 for a plain column.
int comparedDecimals(const FilterCondition &c) {
    return c.shownDecimals < 0 ? -1 : std::max(c.shownDecimals, c.decimal.scale);
}

constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int kMaxQuickDecimals = 9;

// `n` as a whole count of 10^-decimals, when that fits in 18 digits.
std::optional<int64_t> wholeUnits(const DecimalNumber &n, int decimals) {
    if (decimals < n.scale) return std::nullopt;
    const std::string digits =
        (n.digits.empty() ? "0" : n.digits) + std::string(static_cast<size_t>(decimals - n.scale), '0');
    int64_t units = 0;
    if (digits.size() > 18 || std::from_chars(digits.data(), digits.data() + digits.size(), units).ec != std::errc())
        return std::nullopt;
    return n.negative ? -units : units;
}

// The shown value of a cell in whole units of 10^-decimals straight from the
// double, where that is sure to give what shownNumber gives: the scaled
// value small enough that its fifteen significant digits and the binary
// product stay within a thousandth of it, and not that close to a half.
std::optional<int64_t> quickUnits(double value, int decimals) {
    const double scaled = value * kPowersOfTen[decimals];
    if (!(std::fabs(scaled) < 1e11)) return std::nullopt;
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(fraction - 0.5) <= 1e-3) return std::nullopt;
    return std::llround(scaled);
}

int compareDecimals(const DecimalNumber &a, const DecimalNumber &b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    const int scale = std::max(a.scale, b.scale);
    std::string x = a.digits + std::string(static_cast<size_t>(scale - a.scale), '0');
    std::string y = b.digits + std::string(static_cast<size_t>(scale - b.scale), '0');
    dropLeadingZeros(x);
    dropLeadingZeros(y);
    int magnitude = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
    magnitude = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
    return a.negative ? -magnitude : magnitude;
}

std::string numberExample(ValueKind kind, const NumberSeparators &separators) {
    if (kind == ValueKind::Integer) return "40000";
    return "40" + separators.group + "000" + separators.decimal + "00";
}

// ---------------------------------------------------------------- dates

// `min` to `max` digits at `i`.
bool readDigits(std::string_view text, size_t &i, size_t min, size_t max, int &value) {
    size_t count = 0;
    value = 0;
    while (i < text.size() && count < max && isDigit(text[i])) {
        value = value * 10 + (text[i++] - '0');
        ++count;
    }
    return count >= min && (i == text.size() || !isDigit(text[i]));
}

bool readChar(std::string_view text, size_t &i, char c) {
    if (i >= text.size() || text[i] != c) return false;
    ++i;
    return true;
}

struct DateReading {
    std::optional<db::DateTime> value;
    bool hasTime = false;
    std::string problem;
};

// "d/M/yyyy" with an optional " h:mm" or " h:mm:ss".
DateReading readDate(std::string_view text, ValueKind kind) {
    DateReading r;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    size_t i = 0;
    bool shaped = readDigits(text, i, 1, 2, day) && readChar(text, i, '/') && readDigits(text, i, 1, 2, month) &&
                  readChar(text, i, '/') && readDigits(text, i, 4, 4, year);
    const size_t dateEnd = i;
    if (shaped && i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t timeStart = i;
        r.hasTime = i > dateEnd && readDigits(text, i, 1, 2, hour) && readChar(text, i, ':') &&
                    readDigits(text, i, 2, 2, minute) &&
                    (i == text.size() || (readChar(text, i, ':') && readDigits(text, i, 2, 2, second)));
        shaped = r.hasTime && i == text.size();
        if (shaped && (hour > 23 || minute > 59 || second > 59)) {
            r.problem = "a hora " + std::string(text.substr(timeStart)) + " não existe";
            return r;
        }
    }
    if (!shaped) {
        r.problem = kind == ValueKind::DateTime ? "escreva uma data como 31/12/2026 ou 31/12/2026 13:45"
                                                : "escreva uma data como 31/12/2026";
        return r;
    }
    if (!db::isValidDate(year, month, day)) {
        r.problem = "a data " + std::string(text.substr(0, dateEnd)) + " não existe";
        return r;
    }
    r.value = db::toDateTime(year, month, day, hour, minute, second);
    return r;
}

// A day count in whole seconds: the grid shows date-times to the second.
int64_t toSeconds(double day) {
    constexpr double kLimit = 1e9;  // days, far beyond any calendar date
    return std::llround(std::clamp(day, -kLimit, kLimit) * 86400.0);
}

int64_t wholeDay(int64_t seconds) { return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400); }

// ---------------------------------------------------------------- comparing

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

int sign(int64_t a, int64_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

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

ConditionReading readCondition(std::string_view text, ValueKind kind, const NumberSeparators &separators,
                               const DisplayFormat &format) {
    ConditionReading r;
    text = trim(text);
    if (text.empty()) return r;
    FilterCondition c;
    c.typedText = std::string(text);
    static const std::pair<std::string_view, FilterOp> operators[] = {
        {"<=", FilterOp::LessOrEqual}, {">=", FilterOp::GreaterOrEqual}, {"<>", FilterOp::NotEqual},
        {"<", FilterOp::Less},         {">", FilterOp::Greater},         {"=", FilterOp::Equal},
    };
    std::string_view symbol;
    for (auto &[s, op] : operators) {
        if (text.starts_with(s)) {
            c.op = op;
            symbol = s;
            text = trim(text.substr(s.size()));
            break;
        }
    }
    if (symbol.empty()) {
        c.op = FilterOp::Contains;
        c.operand.type = FilterValue::Type::Text;
        c.operand.text = foldText(text);
        r.condition = std::move(c);
        return r;
    }
    switch (kind) {
    case ValueKind::Text:
        if (text.empty()) {
            r.problem = "escreva um texto depois de " + std::string(symbol);
            return r;
        }
        c.operand.type = FilterValue::Type::Text;
        c.operand.text = foldText(text);
        break;
    case ValueKind::Integer:
    case ValueKind::Number:
    case ValueKind::Money: {
        auto number = readNumber(text, separators);
        const double value = number ? toDouble(*number) : 0;
        if (!number || !std::isfinite(value)) {
            r.problem = "escreva um valor como " + numberExample(kind, separators);
            return r;
        }
        c.operand.type = FilterValue::Type::Number;
        c.operand.number = value;
        c.decimal = std::move(*number);
        c.shownDecimals = format.numeric ? format.maxDecimals : (kind == ValueKind::Money ? 2 : -1);
        const int decimals = comparedDecimals(c);
        if (decimals >= 0 && decimals <= kMaxQuickDecimals) c.units = wholeUnits(c.decimal, decimals);
        break;
    }
    case ValueKind::Date:
    case ValueKind::DateTime: {
        DateReading date = readDate(text, kind);
        if (!date.value) {
            r.problem = std::move(date.problem);
            return r;
        }
        c.operand.type = FilterValue::Type::Number;
        c.operand.number = *date.value;
        c.wholeDays = !date.hasTime;
        c.dayCount = true;
        break;
    }
    }
    r.condition = std::move(c);
    return r;
}

std::optional<FilterCondition> parseCondition(std::string_view text, ValueKind kind, const NumberSeparators &separators) {
    return readCondition(text, kind, separators).condition;
}

bool ColumnFilter::accepts(const db::RowSet &rows, const db::Cell &cell, const std::string &shownText) const {
    if (rejectAll) return false;
    if (!values.empty()) return std::binary_search(values.begin(), values.end(), FilterValue::of(rows, cell));
    if (!condition) return true;
    const FilterCondition &c = *condition;
    if (cell.kind == db::Cell::Null) return c.op == FilterOp::NotEqual;
    if (c.op == FilterOp::Contains) return foldText(shownText).find(c.operand.text) != std::string::npos;

    if (c.operand.type == FilterValue::Type::Text) {
        FilterValue value;
        value.type = FilterValue::Type::Text;
        value.text = cell.kind == db::Cell::Text ? foldText(rows.text(cell)) : foldText(shownText);
        return holds(c.op, compareValues(value, c.operand));
    }
    const FilterValue value = FilterValue::of(rows, cell);
    if (value.type != FilterValue::Type::Number || !std::isfinite(value.number)) return c.op == FilterOp::NotEqual;
    if (c.dayCount) {
        int64_t seconds = toSeconds(value.number);
        int64_t wanted = toSeconds(c.operand.number);
        if (c.wholeDays) {
            seconds = wholeDay(seconds);
            wanted = wholeDay(wanted);
        }
        return holds(c.op, sign(seconds, wanted));
    }
    // Amounts compare in decimal as the column shows them, at its decimals
    // or the typed ones where more were typed: "=0,10" finds the 0.1 that
    // came out of 0.3 - 0.2, and ">40000" leaves out 40000.004, shown as
    // 40.000,00. A plain column shows fifteen significant digits.
    const int decimals = comparedDecimals(c);
    if (c.units && cell.kind == db::Cell::Float)
        if (const auto units = quickUnits(value.number, decimals)) return holds(c.op, sign(*units, *c.units));
    const DecimalNumber shown =
        cell.kind == db::Cell::Integer ? integerDigits(cell.i, 0) : shownNumber(value.number, decimals);
    return holds(c.op, compareDecimals(shown, c.decimal));
}

}  // namespace conferencia::grid
