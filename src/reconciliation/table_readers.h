#pragma once
// The readers behind readTableFile, one per file format.

#include <string>
#include <string_view>

#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {

/// The first sheet of an XLSX package held in `bytes`; TableFileError
/// (without the file's name) when it is not one or is damaged.
Table parseXlsx(std::string_view bytes, size_t maxRows);

/// The first sheet of an XLS (BIFF8) workbook held in `bytes`.
Table parseXls(std::string_view bytes, size_t maxRows);

/// A workbook's number as a cell text: decimal comma, no grouping, up to
/// fifteen significant digits ("1234,56", "-0,5", "11201").
std::string numberCellText(double value);

}  // namespace conferencia::reconciliation
