/*
 * Puts the caller's statement into a subquery and ends it with both markers, so that replaceFilter
 * and replaceOrder find their places from the first search or title click on.
 */
#include "lookup/composition/statement_assembly.h"

#include "lookup/composition/markers.h"

namespace conferencia::lookup {

StatementLines assembleStatement(std::string_view callerSql, std::string_view orderField) {
    StatementLines lines = {"SELECT * FROM (", std::string(callerSql), ")", std::string(kWhereMarker),
                            std::string(kOrderByMarker)};
    const std::string field = trimBlanksAndControls(orderField);
    // Without this check a blank field would become an empty quoted identifier.
    if (!field.empty()) lines.push_back("ORDER BY " + quoteIdentifier(field));
    return lines;
}

StatementLines assembleReportStatement(std::string_view callerSql) {
    return {"SELECT T.*  FROM (", std::string(callerSql), ") T ", std::string(kWhereMarker),
            std::string(kOrderByMarker)};
}

}  // namespace conferencia::lookup
