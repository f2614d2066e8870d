#pragma once
// Wrapping of the caller's statement by the word-search dialogs. The wrapped
// statement has exactly the caller's columns, so filters and orderings refer
// to the names the caller's statement gives them.

#include <string_view>

#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {

/// Lines for TF_PesquisaGlobal2 and TF_PesquisaGlobal5:
///   "SELECT * FROM (", the caller's statement as one entry, ")",
///   the WHERE marker, the ORDER BY marker,
///   and, when `orderField` holds more than blanks, "ORDER BY " and the field
///   trimmed of blanks and control characters, between double quotes (a
///   double quote inside it doubled).
StatementLines assembleStatement(std::string_view callerSql, std::string_view orderField = {});

/// Lines for TF_PesquisaGlobal5Report (its MontarConsulta):
///   "SELECT T.*  FROM (" (two blanks before FROM), the caller's statement,
///   ") T " (trailing blank), the WHERE marker, the ORDER BY marker.
StatementLines assembleReportStatement(std::string_view callerSql);

}  // namespace conferencia::lookup
