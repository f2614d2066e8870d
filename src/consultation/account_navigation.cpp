/*
 * Turns an account code into a column filter by normalizing each distinct value of the column and
 * keeping those that agree; numbers are formatted as text first.
 */
#include "consultation/account_navigation.h"

#include <limits>

#include "platform/db/query.h"
#include "platform/grid/result_table.h"
#include "reconciliation/account_code.h"

namespace conferencia::consultation {

grid::ColumnFilter accountFilter(const grid::ResultTable &table, size_t column, const std::string &normalizedAccount) {
    grid::ColumnFilter filter;
    for (const grid::FilterValue &value : table.distinctValues(column, std::numeric_limits<size_t>::max())) {
        std::string code;
        if (value.type == grid::FilterValue::Type::Text) code = reconciliation::normalizeAccount(value.text);
        else if (value.type == grid::FilterValue::Type::Number) code = reconciliation::normalizeAccount(db::formatNumber(value.number));
        if (code == normalizedAccount) filter.values.push_back(value);
    }
    // A filter without values or condition would show every row, so no match has to set rejectAll.
    filter.rejectAll = filter.values.empty();
    return filter;
}

}  // namespace conferencia::consultation
