/*
 * A search works on a copy of the lines: the old filter is cut out, the parameter is named from
 * what is left, and the marker with the new WHERE line goes in at the cut. The cut index stays
 * valid because nothing is inserted or erased before it is used; the status line is appended only
 * afterwards.
 */
#include "lookup/composition/filter_replacement.h"

#include <iterator>

#include "lookup/composition/markers.h"
#include "lookup/composition/word_parameter.h"

namespace conferencia::lookup {
namespace {

// Removes the old generated filter and returns the index where the new one goes.
size_t removeOldFilter(StatementLines &lines) {
    const std::optional<size_t> where = findMarker(lines, kWhereMarker);
    const std::optional<size_t> orderBy = findMarker(lines, kOrderByMarker);
    if (!where) return orderBy ? *orderBy : lines.size();
    // With WHERE at 3 and ORDER BY at 5, entries 3 and 4 go and 3 is returned. An ORDER BY marker
    // above the WHERE marker does not end the filter.
    const size_t filterEnd = (orderBy && *orderBy > *where) ? *orderBy : lines.size();
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*where),
                lines.begin() + static_cast<std::ptrdiff_t>(filterEnd));
    return *where;
}

}  // namespace

FilteredStatement replaceFilter(const StatementLines &lines, const SearchRequest &search,
                                const std::optional<std::string> &statusLine) {
    StatementLines result = lines;
    const size_t insertAt = removeOldFilter(result);

    // The old filter must be gone by now, or its own parameter would count as taken.
    std::string remainingText = joinStatement(result);
    if (statusLine) remainingText += *statusLine;
    ParameterizedText where = buildWhereLine(search.column, search.caseMode, search.operatorName, search.word,
                                             wordParameterName(remainingText));

    const auto position = result.begin() + static_cast<std::ptrdiff_t>(insertAt);
    result.insert(position, {std::string(kWhereMarker), std::move(where.text)});
    if (statusLine) result.push_back(*statusLine);
    return {std::move(result), std::move(where.parameter)};
}

std::optional<std::string> statusConditionLine(std::string_view statusColumn, bool ativos, bool inativos) {
    if (ativos && inativos) return std::string();
    if (ativos) return " AND " + std::string(statusColumn) + " = 1 ";
    if (inativos) return " AND " + std::string(statusColumn) + " = 0 ";
    return std::nullopt;
}

}  // namespace conferencia::lookup
