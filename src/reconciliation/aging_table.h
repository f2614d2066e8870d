#pragma once
// The aging of the summary as result tables: the open value of each list and
// of each account of the summary by days past due at the base date, for the
// grids of the "Resumo por Conta" tab and the sheets of the batch export.

#include <string>
#include <vector>

#include "platform/grid/column_spec.h"
#include "reconciliation/summary.h"

namespace conferencia::db { class Query; }

namespace conferencia::reconciliation {

/// Captions of the two tables and names of their sheets.
inline constexpr const char *kAgingByListCaption = "Vencimentos por Lista";
inline constexpr const char *kAgingByAccountCaption = "Vencimentos por Conta";

/// "FAIXA_1" ("A vencer") .. "FAIXA_7" ("Mais de 365").
std::string agingField(int bucket);

/// Per list: the list, its nature, its open value (as the summary's list
/// column) and the buckets; no footer totals (the lists are of both sides).
std::vector<grid::ColumnSpec> agingByListColumns();
/// Per summary line that a list feeds (accounts only in the trial balance
/// are left out): account, description, nature, Total Financeiro (in the
/// account's natural sign) and the buckets, in the summary's order; no
/// footer totals (the accounts are of both sides).
std::vector<grid::ColumnSpec> agingByAccountColumns();

/// Open `query` on the tables' rows held in memory (no statement runs),
/// money fields formatted ",0.00".
void openAgingByList(db::Query &query, const Summary &summary);
void openAgingByAccount(db::Query &query, const Summary &summary);

}  // namespace conferencia::reconciliation
