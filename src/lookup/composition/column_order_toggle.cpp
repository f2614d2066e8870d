/*
 * Joins the statement into one text, cuts it at its keywords and glues the pieces back together
 * around the new ordering. The keywords are sought in a lower-cased copy of equal length, so the
 * positions also fit the original text and its letter case survives. The direction is remembered
 * nowhere but in the statement: the mark written by one call is what the next call looks for.
 */
#include "lookup/composition/column_order_toggle.h"

namespace conferencia::lookup {
namespace {

constexpr std::string_view kWhere = "where";
constexpr std::string_view kOrderBy = "order by";

// Text from `begin` up to `end` (exclusive); empty when the range is empty.
std::string slice(std::string_view text, size_t begin, size_t end) {
    // A keyword at the very end of the text puts `begin` past the end, where substr would throw.
    if (begin >= end || begin >= text.size()) return {};
    return std::string(text.substr(begin, end - begin));
}

// The keyword and the one character after it are skipped.
size_t afterKeyword(size_t position, std::string_view keyword) {
    return position + keyword.size() + 1;
}

}  // namespace

ColumnOrderRewrite rewriteColumnOrder(const StatementLines &lines, std::string_view fieldName) {
    const std::string text = joinStatement(lines);
    const std::string lowered = lowerAscii(text);
    const size_t where = lowered.find(kWhere);
    const size_t orderBy = lowered.find(kOrderBy);
    const bool hasWhere = where != std::string::npos;
    const bool hasOrderBy = orderBy != std::string::npos;

    std::string_view body = text;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);

    std::string head = text;
    if (hasWhere) head = text.substr(0, where);
    else if (hasOrderBy) head = text.substr(0, orderBy);

    std::string filter;
    // In "select * from t where a=1 order by b" the keyword stands at 16, so the filter runs from
    // 22 to 26.
    if (hasWhere) filter = slice(body, afterKeyword(where, kWhere), hasOrderBy ? orderBy : body.size());

    std::string order;
    if (hasOrderBy) order = slice(body, afterKeyword(orderBy, kOrderBy), body.size());

    std::string result = head;
    if (!filter.empty()) result += " where " + trimBlanksAndControls(filter);

    const std::string quoted = quoteIdentifier(fieldName);
    // The search is exact, letter case and blanks included, so it recognises the ordering this
    // function writes itself.
    const bool ascendingNow = text.find(" order by " + quoted + std::string(kAscendingMark)) != std::string::npos;
    const std::string_view direction = ascendingNow ? kDescendingMark : kAscendingMark;
    if (order != quoted) result += " order by " + quoted + std::string(direction);

    return {std::move(result), lines};
}

}  // namespace conferencia::lookup
