#pragma once
// The summary's companions as result tables, for the "Resumo por Conta" tab
// and the batch export's sheets: the totals of each natural side (a single
// total would net receivables against payables) and the trial balance's
// accounts no list reaches, listed apart.

#include <string>
#include <vector>

#include "platform/grid/column_spec.h"
#include "reconciliation/summary.h"

namespace conferencia::db { class Query; }

namespace conferencia::reconciliation {

inline constexpr const char *kSideTotalsCaption = "Totais por Natureza";
inline constexpr const char *kOutsideCaption = "Fora da Conferência";

/// Grupo, Linhas, Total Financeiro, Saldo Contábil, Diferença; no footer.
/// Four rows: the compared lines of debit and of credit nature, then the
/// accounts outside the reconciliation by the side of their balance (their
/// ledger balance only).
std::vector<grid::ColumnSpec> sideTotalsColumns();
/// Conta Contábil, Descrição, Natureza, Saldo Contábil (in the side of the
/// balance); no footer (both sides).
std::vector<grid::ColumnSpec> outsideColumns();

/// The captions of the four rows of the side totals.
inline constexpr const char *kDebitSideCaption = "Contas devedoras conferidas";
inline constexpr const char *kCreditSideCaption = "Contas credoras conferidas";
inline constexpr const char *kOutsideDebitCaption = "Fora da conferência, saldo devedor";
inline constexpr const char *kOutsideCreditCaption = "Fora da conferência, saldo credor";

/// Open `query` on the tables' rows held in memory (no statement runs),
/// money fields formatted ",0.00".
void openSideTotals(db::Query &query, const Summary &summary);
void openOutside(db::Query &query, const Summary &summary);

/// What the lines outside are, for a tooltip and the README's wording.
std::string outsideRule();

}  // namespace conferencia::reconciliation
