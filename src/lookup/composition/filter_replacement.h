#pragma once
// A search: the generated filter between the WHERE and ORDER BY markers is
// replaced by a new WHERE line, keeping the ordering of an earlier title
// click. Repeated searches never accumulate filters.

#include <optional>
#include <string>
#include <string_view>

#include "lookup/composition/statement_text.h"
#include "lookup/composition/where_line.h"

namespace conferencia::lookup {

/// The search state of a dialog's search panel.
struct SearchRequest {
    std::string column;        // name the result reports for the search column; empty: none selected
    CaseMode caseMode = CaseMode::Maiusculas;
    std::string operatorName;  // one of the operator names; empty: none selected
    std::string word;          // as typed
};

/// The rewritten statement and the parameter the query must bind before opening it.
struct FilteredStatement {
    StatementLines lines;
    BoundText parameter;
};

/// Replaces the filter (the last WHERE marker line and the lines after it up
/// to the last ORDER BY marker line) by the WHERE marker and the new WHERE
/// line; the ORDER BY marker and every line after it stay. `statusLine`, when
/// given, is appended at the very end (TF_PesquisaGlobal5Report's status
/// condition, which continues the WHERE clause).
///
/// Statements that do not follow the marker layout:
///  - no ORDER BY marker after the WHERE marker: the filter runs to the end
///    of the statement and is replaced whole;
///  - no WHERE marker: nothing is removed; the marker and the WHERE line go
///    right before the ORDER BY marker, or at the end when there is none.
///
/// The parameter is named after the statement left once the old filter is
/// gone, so it never clashes with the caller's parameters and stays the same
/// from one search to the next. Throws CompositionError (before any change)
/// when no column is selected or the operator is unknown.
FilteredStatement replaceFilter(const StatementLines &lines, const SearchRequest &search,
                                const std::optional<std::string> &statusLine = std::nullopt);

/// TF_PesquisaGlobal5Report's status condition for the status column
/// `statusColumn` (written as the caller gave it):
///   only active rows   -> " AND <col> = 1 "
///   only inactive rows -> " AND <col> = 0 "
///   both               -> "" (an empty line)
///   neither            -> nothing: no search may run; the dialog asks the
///                         user to tick one of the boxes.
std::optional<std::string> statusConditionLine(std::string_view statusColumn, bool ativos, bool inativos);

}  // namespace conferencia::lookup
