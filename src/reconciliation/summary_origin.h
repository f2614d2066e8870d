#pragma once
// What a summary was made from, as a table for the workbook: the company,
// the period, the base date, the trial balance file and the warning of
// items issued before the period, so a workbook opened months later still
// says what it compared.

#include <string>
#include <vector>

#include "platform/db/date_time.h"
#include "platform/grid/column_spec.h"
#include "reconciliation/earlier_items.h"
#include "reconciliation/summary.h"

namespace conferencia::db { class Query; }

namespace conferencia::reconciliation {

inline constexpr const char *kOriginCaption = "Origem do Resumo";

struct SummaryOrigin {
    long long companyCode = 0;
    std::string companyName;  // empty: only the code is told
    db::DateTime periodStart = 0;
    db::DateTime periodEnd = 0;
    db::DateTime baseDate = 0;
    std::string trialBalanceFile;  // as the user named it; empty: none imported
    /// The check of items issued before the period (not checked: told so).
    EarlierItems earlier;
};

/// Item and Valor, both text.
std::vector<grid::ColumnSpec> originColumns();

/// The lines of the table, (item, value): Empresa, Período, Data base,
/// Balancete, Aviso do período, then what the summary found (lines that
/// differ, accounts outside the reconciliation).
std::vector<std::pair<std::string, std::string>> originLines(const SummaryOrigin &origin, const Summary &summary);

/// Opens `query` on originLines (no statement runs).
void openOrigin(db::Query &query, const SummaryOrigin &origin, const Summary &summary);

}  // namespace conferencia::reconciliation
