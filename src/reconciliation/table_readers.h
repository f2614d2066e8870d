#pragma once
// The readers behind readTableFile, one per file format.

#include <string>
#include <string_view>

#include "reconciliation/import_budget.h"
#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {

/// The first sheet of an XLSX package held in `bytes`; TableFileError
/// (without the file's name) when it is not one or is damaged.
/// Its first worksheet (chartsheets are passed over).
Table parseXlsx(std::string_view bytes, size_t maxRows);
Table parseXlsx(std::string_view bytes, size_t maxRows, ImportBudget &budget);

/// The first worksheet of an XLS (BIFF8) workbook held in `bytes`.
Table parseXls(std::string_view bytes, size_t maxRows);
Table parseXls(std::string_view bytes, size_t maxRows, ImportBudget &budget);

Table parseCsv(std::string_view bytes, size_t maxRows, ImportBudget &budget);

/// What the readers say of a workbook that needs a password to be opened.
inline constexpr const char *kPasswordProtected =
    "está protegido por senha; abra-o no Excel, retire a senha (Arquivo > Informações > Proteger Pasta de "
    "Trabalho > Criptografar com Senha) e grave-o de novo";

/// A workbook's number as a cell text: decimal comma, no grouping, up to
/// fifteen significant digits ("1234,56", "-0,5", "11201").
std::string numberCellText(double value);

}  // namespace conferencia::reconciliation
