#include "reconciliation/summary_origin.h"

#include "platform/db/query.h"
#include "platform/db/row_set.h"

namespace conferencia::reconciliation {
namespace {

constexpr const char *kFieldItem = "ITEM";
constexpr const char *kFieldValor = "VALOR";

grid::ColumnSpec column(const char *caption, const char *field, int width) {
    grid::ColumnSpec spec;
    spec.caption = caption;
    spec.fieldName = field;
    spec.width = width;
    return spec;
}

std::string countText(long long n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<grid::ColumnSpec> originColumns() {
    return {column("Item", kFieldItem, 140), column("Valor", kFieldValor, 700)};
}

std::vector<std::pair<std::string, std::string>> originLines(const SummaryOrigin &origin, const Summary &summary) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::string company = std::to_string(origin.companyCode);
    if (!origin.companyName.empty()) company += " - " + origin.companyName;
    lines.emplace_back("Empresa", company);
    lines.emplace_back("Período", formatDateBr(origin.periodStart) + " a " + formatDateBr(origin.periodEnd));
    lines.emplace_back("Data base", formatDateBr(origin.baseDate));
    lines.emplace_back("Balancete", origin.trialBalanceFile.empty() ? "nenhum importado" : origin.trialBalanceFile);
    std::string warning;
    if (!origin.earlier.checked) warning = "Itens emitidos antes do período não verificados.";
    else warning = earlierItemsWarning(origin.earlier, origin.periodStart);
    if (warning.empty()) warning = "Nenhum item aberto na data base foi emitido antes do período.";
    lines.emplace_back("Aviso do período", warning);
    lines.emplace_back("Linhas com diferença", std::to_string(summary.differingRows));
    lines.emplace_back("Fora da conferência",
                       countText(static_cast<long long>(summary.outside.size()), "conta", "contas"));
    return lines;
}

void openOrigin(db::Query &query, const SummaryOrigin &origin, const Summary &summary) {
    db::RowSet rows;
    rows.setColumns({{kFieldItem, db::FieldType::Text}, {kFieldValor, db::FieldType::Text}});
    for (const auto &[item, value] : originLines(origin, summary)) {
        db::Cell *cells = rows.appendRow();
        rows.setText(cells[0], item);
        rows.setText(cells[1], value);
    }
    query.openRows(std::move(rows));
}

}  // namespace conferencia::reconciliation
