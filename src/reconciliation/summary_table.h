#pragma once
// The summary as a result table: the columns of the "Resumo por Conta" grid
// and sheet, and the summary's rows as result rows, so the grid's sort,
// filter, footers, copy and export work on it as on the other tabs.

#include <string>
#include <vector>

#include "platform/grid/column_spec.h"
#include "reconciliation/summary.h"

namespace conferencia::db { class RowSet; }

namespace conferencia::reconciliation {

/// Caption of the tab and name of the sheet.
inline constexpr const char *kSummaryCaption = "Resumo por Conta";

/// Fields of the summary rows.
inline constexpr const char *kFieldConta = "CONTA";
inline constexpr const char *kFieldDescricao = "DESCRICAO";
inline constexpr const char *kFieldNatureza = "NATUREZA";            // "D" or "C"
inline constexpr const char *kFieldTotalFinanceiro = "TOTAL_FINANCEIRO";
inline constexpr const char *kFieldSaldoContabil = "SALDO_CONTABIL";
inline constexpr const char *kFieldDiferenca = "DIFERENCA";
/// "LISTA_1" .. "LISTA_7".
std::string listField(int list);

/// The grid's columns: account, description, nature, one per list, finance
/// total, ledger balance, difference; money columns with footer totals.
std::vector<grid::ColumnSpec> summaryColumns();

/// The money fields (display format ",0.00").
std::vector<std::string> summaryMoneyFields();

/// Replaces the contents of `rows` with the summary's rows (money as reais,
/// texts as UTF-8), in the summary's order; row i is summary.rows[i].
void fillSummaryRows(const Summary &summary, db::RowSet &rows);

}  // namespace conferencia::reconciliation
