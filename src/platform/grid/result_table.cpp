#include "platform/grid/result_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "platform/db/query.h"
#include "platform/grid/cell_text.h"
#include "platform/grid/row_sorter.h"
#include "platform/text/number_text.h"

namespace conferencia::grid {
namespace {

const db::Cell kNullCell{};

// A total of values written in decimal (cents) comes out of binary
// arithmetic a hair off the decimal total (14912677.110000001). Fifteen
// significant digits, all a double carries exactly in decimal, give the
// total a spreadsheet's SUM shows, so a footer cell equals another total
// of the same cents.
double toFifteenDigits(double value) {
    return text::parseNumber(text::formatGeneral(value, 15)).value_or(value);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

bool hasTimeOfDay(db::DateTime value) {
    double seconds = std::round((value - std::floor(value)) * 86400.0);
    return seconds != 0 && seconds != 86400;
}

ValueKind numberKind(const DisplayFormat &format, ValueKind plain) {
    if (!format.numeric) return plain;
    return format.maxDecimals == 2 ? ValueKind::Money : ValueKind::Number;
}

}  // namespace

void ResultTable::setColumns(std::vector<ColumnSpec> columns) {
    columns_ = std::move(columns);
    filters_.clear();
    filterKinds_.clear();
    sortKeys_.clear();
    findText_.clear();
    foldedFind_.clear();
    findColumns_.clear();
    refresh();
}

void ResultTable::setQuery(db::Query *query) {
    query_ = query;
    refresh();
}

void ResultTable::setSeparators(NumberSeparators separators) {
    separators_ = std::move(separators);
}

void ResultTable::refresh() {
    filters_.resize(columns_.size());
    filterKinds_.resize(columns_.size(), ValueKind::Text);
    bind();
    // While the query is closed the filters wait for its next result.
    if (rows_)
        for (size_t c = 0; c < columns_.size(); ++c) keepIfStillMeaningful(c);
    std::erase_if(sortKeys_, [&](const SortKey &k) { return k.column >= columns_.size(); });
    std::erase_if(findColumns_, [&](size_t c) { return c >= columns_.size(); });
    rebuildOrder();
    applyFilters();
}

void ResultTable::keepIfStillMeaningful(size_t column) {
    ColumnFilter &f = filters_[column];
    if (!f.active()) return;
    const int field = bound_[column].field;
    // A column whose field went away or changed its kind, or a filter that
    // ticked nothing at all, says nothing about the new rows.
    if (field < 0 || bound_[column].kind != filterKinds_[column] || f.rejectAll) {
        f = ColumnFilter{};
        return;
    }
    if (f.values.empty()) return;  // a condition reads the same on any rows
    std::vector<uint8_t> present(f.values.size(), 0);
    for (size_t r = 0; r < rows_->rowCount(); ++r) {
        const FilterValue value = FilterValue::of(*rows_, rows_->cell(r, static_cast<size_t>(field)));
        auto it = std::lower_bound(f.values.begin(), f.values.end(), value);
        if (it != f.values.end() && *it == value) present[static_cast<size_t>(it - f.values.begin())] = 1;
    }
    std::vector<FilterValue> kept;
    for (size_t i = 0; i < f.values.size(); ++i)
        if (present[i]) kept.push_back(std::move(f.values[i]));
    if (kept.empty()) f = ColumnFilter{};
    else f.values = std::move(kept);
}

size_t ResultTable::totalRowCount() const { return rows_ ? rows_->rowCount() : 0; }

void ResultTable::bind() {
    rows_ = query_ && query_->active() ? &query_->rows() : nullptr;
    bound_.assign(columns_.size(), Bound{});
    if (!rows_) return;
    const auto &fields = rows_->columns();
    for (size_t c = 0; c < columns_.size(); ++c) {
        Bound &b = bound_[c];
        for (size_t f = 0; f < fields.size(); ++f) {
            if (equalsIgnoringCase(fields[f].name, columns_[c].fieldName)) {
                b.field = static_cast<int>(f);
                break;
            }
        }
        if (b.field < 0) continue;
        b.format = parseDisplayFormat(query_->field(static_cast<size_t>(b.field)).displayFormat());
        db::FieldType type = fields[static_cast<size_t>(b.field)].type;
        if (type == db::FieldType::Unknown) {
            // An untyped column takes the kind of its first value.
            for (size_t r = 0; r < rows_->rowCount() && type == db::FieldType::Unknown; ++r) {
                switch (rows_->cell(r, static_cast<size_t>(b.field)).kind) {
                case db::Cell::Null: break;
                case db::Cell::Integer: type = db::FieldType::Integer; break;
                case db::Cell::Float: type = db::FieldType::Float; break;
                case db::Cell::DateTime: type = db::FieldType::DateTime; break;
                case db::Cell::Text: type = db::FieldType::Text; break;
                }
            }
        }
        switch (type) {
        case db::FieldType::Unknown:
        case db::FieldType::Text: b.kind = ValueKind::Text; break;
        case db::FieldType::Integer: b.kind = numberKind(b.format, ValueKind::Integer); break;
        case db::FieldType::Float: b.kind = numberKind(b.format, ValueKind::Number); break;
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            b.kind = ValueKind::Date;
            for (size_t r = 0; r < rows_->rowCount(); ++r) {
                const db::Cell &cell = rows_->cell(r, static_cast<size_t>(b.field));
                if (cell.kind == db::Cell::DateTime && hasTimeOfDay(cell.d)) {
                    b.kind = ValueKind::DateTime;
                    break;
                }
            }
            break;
        }
        }
    }
}

const db::Cell &ResultTable::cell(size_t viewRow, size_t column) const {
    int field = bound_[column].field;
    if (field < 0 || !rows_) return kNullCell;
    return rows_->cell(shown_[viewRow], static_cast<size_t>(field));
}

std::string ResultTable::text(size_t viewRow, size_t column) const {
    if (!rows_) return {};
    return cellText(*rows_, cell(viewRow, column), bound_[column].format, separators_, columns_[column].maxDisplayLength);
}

std::string_view ResultTable::textOf(const db::Cell &cell) const {
    return rows_ && cell.kind == db::Cell::Text ? rows_->text(cell) : std::string_view();
}

bool ResultTable::rightAligned(size_t column) const {
    ValueKind k = bound_[column].kind;
    return k == ValueKind::Integer || k == ValueKind::Number || k == ValueKind::Money;
}

void ResultTable::rebuildOrder() {
    size_t count = totalRowCount();
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), uint32_t{0});
    if (!rows_) return;
    // A column whose field the result lacks is all nulls: it orders nothing.
    std::vector<SortKey> fields;
    for (const SortKey &k : sortKeys_)
        if (bound_[k.column].field >= 0) fields.push_back({static_cast<size_t>(bound_[k.column].field), k.ascending});
    if (!fields.empty()) sortRows(*rows_, fields, order_);
}

void ResultTable::sort(int column, bool ascending) {
    if (column >= 0 && column < static_cast<int>(columns_.size())) sortBy({{static_cast<size_t>(column), ascending}});
    else sortBy({});
}

void ResultTable::sortBy(std::vector<SortKey> keys) {
    sortKeys_.clear();
    for (const SortKey &k : keys) {
        if (k.column >= columns_.size()) continue;
        if (std::any_of(sortKeys_.begin(), sortKeys_.end(), [&](const SortKey &o) { return o.column == k.column; })) continue;
        sortKeys_.push_back(k);
    }
    rebuildOrder();
    // The footers only depend on which rows are shown, not on their order.
    std::vector<uint32_t> shown;
    shown.reserve(shown_.size());
    if (shown_.size() == order_.size()) {
        shown_ = order_;
        return;
    }
    std::vector<uint8_t> pass(order_.size(), 0);
    for (uint32_t r : shown_) pass[r] = 1;
    for (uint32_t r : order_)
        if (pass[r]) shown.push_back(r);
    shown_ = std::move(shown);
}

void ResultTable::setFilter(size_t column, ColumnFilter filter) {
    std::sort(filter.values.begin(), filter.values.end());
    filter.values.erase(std::unique(filter.values.begin(), filter.values.end()), filter.values.end());
    filters_.at(column) = std::move(filter);
    filterKinds_.at(column) = bound_.at(column).kind;
    applyFilters();
}

void ResultTable::clearFilter(size_t column) {
    filters_.at(column) = ColumnFilter{};
    applyFilters();
}

void ResultTable::clearFilters() {
    filters_.assign(columns_.size(), ColumnFilter{});
    applyFilters();
}

bool ResultTable::anyFilter() const {
    return std::any_of(filters_.begin(), filters_.end(), [](const ColumnFilter &f) { return f.active(); });
}

void ResultTable::setFindText(const std::string &text, std::vector<size_t> columns) {
    std::erase_if(columns, [&](size_t c) { return c >= columns_.size(); });
    std::string folded = foldText(text);
    // Typing on narrows what is shown: only the rows shown now can still hold the longer text.
    const bool narrowing = rows_ && !foldedFind_.empty() && columns == findColumns_ &&
                           folded.find(foldedFind_) != std::string::npos;
    findText_ = text;
    foldedFind_ = std::move(folded);
    findColumns_ = std::move(columns);
    if (!narrowing) {
        applyFilters();
        return;
    }
    std::vector<uint8_t> pass(totalRowCount(), 0);
    for (uint32_t r : shown_) pass[r] = 1;
    applyFind(pass);
    std::erase_if(shown_, [&](uint32_t r) { return !pass[r]; });
    computeFooters();
}

void ResultTable::applyFind(std::vector<uint8_t> &pass) const {
    // Figures, dates and times show only these characters: a text with any
    // other cannot be in them, and they need not be formatted.
    const bool numeric = foldedFind_.find_first_not_of("0123456789.,-+/: ") == std::string::npos;
    std::vector<size_t> columns;
    for (size_t c : findColumns_)
        if (bound_[c].field >= 0 && (numeric || bound_[c].kind == ValueKind::Text)) columns.push_back(c);
    std::string shown;
    for (size_t r = 0; r < pass.size(); ++r) {
        if (!pass[r]) continue;
        bool found = false;
        for (size_t c : columns) {
            const db::Cell &cell = rows_->cell(r, static_cast<size_t>(bound_[c].field));
            if (cell.kind == db::Cell::Null) continue;
            shown.clear();
            if (cell.kind == db::Cell::Text) appendFolded(shown, rows_->text(cell));
            else appendFolded(shown, cellText(*rows_, cell, bound_[c].format, separators_));
            if (shown.find(foldedFind_) != std::string::npos) {
                found = true;
                break;
            }
        }
        if (!found) pass[r] = 0;
    }
}

void ResultTable::applyFilters() {
    if ((!anyFilter() && foldedFind_.empty()) || !rows_) {
        shown_ = order_;
        computeFooters();
        return;
    }
    std::vector<uint8_t> pass(totalRowCount(), 1);
    for (size_t c = 0; c < columns_.size(); ++c) {
        const ColumnFilter &f = filters_[c];
        if (!f.active()) continue;
        int field = bound_[c].field;
        std::string shown;
        for (size_t r = 0; r < pass.size(); ++r) {
            if (!pass[r]) continue;
            const db::Cell &cell = field >= 0 ? rows_->cell(r, static_cast<size_t>(field)) : kNullCell;
            if (f.needsText()) shown = cellText(*rows_, cell, bound_[c].format, separators_);
            if (!f.accepts(*rows_, cell, shown)) pass[r] = 0;
        }
    }
    if (!foldedFind_.empty()) applyFind(pass);
    shown_.clear();
    for (uint32_t r : order_)
        if (pass[r]) shown_.push_back(r);
    computeFooters();
}

std::vector<FilterValue> ResultTable::distinctValues(size_t column, size_t limit, bool *truncated) const {
    std::vector<FilterValue> out;
    if (truncated) *truncated = false;
    int field = bound_.at(column).field;
    if (!rows_ || field < 0) return out;
    bool hasNull = false;
    std::vector<double> numbers;
    std::vector<std::string_view> texts;
    for (size_t r = 0; r < rows_->rowCount(); ++r) {
        const db::Cell &cell = rows_->cell(r, static_cast<size_t>(field));
        switch (cell.kind) {
        case db::Cell::Null: hasNull = true; break;
        case db::Cell::Integer: numbers.push_back(static_cast<double>(cell.i)); break;
        case db::Cell::Float:
        case db::Cell::DateTime: numbers.push_back(cell.d); break;
        case db::Cell::Text: texts.push_back(rows_->text(cell)); break;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    size_t total = (hasNull ? 1 : 0) + numbers.size() + texts.size();
    if (truncated) *truncated = total > limit;
    if (hasNull && out.size() < limit) out.push_back(FilterValue{});
    for (double n : numbers) {
        if (out.size() >= limit) break;
        out.push_back(FilterValue{FilterValue::Type::Number, n, {}});
    }
    for (std::string_view t : texts) {
        if (out.size() >= limit) break;
        out.push_back(FilterValue{FilterValue::Type::Text, 0, std::string(t)});
    }
    return out;
}

std::string ResultTable::valueText(size_t column, const FilterValue &value) const {
    switch (value.type) {
    case FilterValue::Type::Null: return {};
    case FilterValue::Type::Text: return value.text;
    case FilterValue::Type::Number: break;
    }
    ValueKind k = bound_.at(column).kind;
    if (k == ValueKind::Date || k == ValueKind::DateTime) return formatDate(value.number);
    if (k == ValueKind::Integer) return formatInteger(static_cast<int64_t>(value.number), false, separators_);
    return formatNumber(value.number, bound_[column].format, separators_);
}

bool ResultTable::footerIsCount(size_t column) const { return !columns_.at(column).footerCountFormat.empty(); }

bool ResultTable::hasFooter(size_t column) const {
    return columns_.at(column).footerSum || footerIsCount(column);
}

bool ResultTable::hasFooter() const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (hasFooter(c)) return true;
    return false;
}

void ResultTable::computeFooters() {
    footers_.assign(columns_.size(), 0.0);
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (footerIsCount(c)) {
            footers_[c] = static_cast<double>(shown_.size());
            continue;
        }
        int field = bound_[c].field;
        if (!columns_[c].footerSum || field < 0 || !rows_) continue;
        // The field's values themselves are added (compensated, so a million
        // rows lose nothing to the order of addition); only the display rounds.
        double sum = 0, compensation = 0;
        for (uint32_t r : shown_) {
            const db::Cell &cell = rows_->cell(r, static_cast<size_t>(field));
            double value;
            if (cell.kind == db::Cell::Float) value = cell.d;
            else if (cell.kind == db::Cell::Integer) value = static_cast<double>(cell.i);
            else continue;
            if (!std::isfinite(value)) continue;
            const double next = sum + value;
            compensation += std::fabs(sum) >= std::fabs(value) ? (sum - next) + value : (value - next) + sum;
            sum = next;
        }
        footers_[c] = toFifteenDigits(sum + compensation);
    }
}

double ResultTable::footerValue(size_t column) const { return footers_.at(column); }

std::string ResultTable::footerText(size_t column) const {
    if (footerIsCount(column))
        return formatNumber(footers_[column], parseDisplayFormat(columns_[column].footerCountFormat), separators_);
    // Nothing to add up before a result is open (first run, failed statement).
    if (!columns_.at(column).footerSum || !rows_) return {};
    const DisplayFormat &format = bound_[column].format;
    return formatNumber(footers_[column], format.numeric ? format : parseDisplayFormat(",0.00"), separators_);
}

}  // namespace conferencia::grid
