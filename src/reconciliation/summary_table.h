#pragma once
// The summary as a result table: the columns of the "Resumo por Conta" grid
// and sheet, and the summary's rows as result rows, so the grid's sort,
// filter, footers, copy and export work on it as on the other tabs.

#include <string>
#include <vector>

#include "platform/grid/column_spec.h"
#include "reconciliation/summary.h"

namespace conferencia::db {
class Query;
class RowSet;
}  // namespace conferencia::db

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

/// The columns of the grid and of the sheet: account, description, nature,
/// finance total, ledger balance, difference, then one per list (what an
/// accountant looks for first shows without scrolling sideways; the lists
/// follow as the detail); the list columns with footer totals (each list is
/// of one side), the totals and the difference without (their totals by side are in summary_side_tables.h).
std::vector<grid::ColumnSpec> summaryColumns();

/// The money fields (display format ",0.00"), in the columns' order.
std::vector<std::string> summaryMoneyFields();

/// Replaces the contents of `rows` with the summary's rows (money as reais,
/// texts as UTF-8), in the summary's order; row i is summary.rows[i]. The
/// fields come in the columns' order.
void fillSummaryRows(const Summary &summary, db::RowSet &rows);

/// Opens `query` on the summary's rows held in memory (closing it first; no
/// statement runs) with the money fields formatted ",0.00".
void openSummary(db::Query &query, const Summary &summary);

}  // namespace conferencia::reconciliation
