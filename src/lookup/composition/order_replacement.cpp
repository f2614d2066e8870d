/*
 * Both functions copy the lines, cut from the ORDER BY marker to the end and let appendOrdering
 * write the marker and its line anew. The marker leaves with the old ordering and returns with the
 * new one, so a repeated call keeps the number of lines.
 */
#include "lookup/composition/order_replacement.h"

#include <iterator>

#include "lookup/composition/markers.h"

namespace conferencia::lookup {
namespace {

void appendOrdering(StatementLines &lines, std::string_view fieldName) {
    lines.emplace_back(kOrderByMarker);
    lines.push_back("ORDER BY " + quoteIdentifier(fieldName));
}

}  // namespace

StatementLines replaceOrder(const StatementLines &lines, std::string_view fieldName) {
    StatementLines result = lines;
    if (const std::optional<size_t> marker = findMarker(result, kOrderByMarker)) {
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(*marker), result.end());
    }
    appendOrdering(result, fieldName);
    return result;
}

StatementLines replaceOrderForConsultation(const StatementLines &lines, std::string_view fieldName) {
    StatementLines result = lines;
    if (const std::optional<size_t> marker = findMarker(result, kOrderByMarker)) {
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(*marker), result.end());
    } else {
        // A later replaceFilter replaces this marker, up to the ORDER BY marker appended next,
        // with its filter.
        result.emplace_back(kWhereMarker);
    }
    appendOrdering(result, fieldName);
    return result;
}

}  // namespace conferencia::lookup
