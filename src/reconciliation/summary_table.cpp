#include "reconciliation/summary_table.h"

#include "platform/db/query.h"
#include "platform/db/row_set.h"
#include "reconciliation/summary_cells.h"

namespace conferencia::reconciliation {
namespace {

grid::ColumnSpec column(const char *caption, std::string field, int width, bool sum) {
    grid::ColumnSpec spec;
    spec.caption = caption;
    spec.fieldName = std::move(field);
    spec.width = width;
    spec.footerSum = sum;
    return spec;
}

}  // namespace

std::string listField(int list) { return "LISTA_" + std::to_string(list); }

std::vector<grid::ColumnSpec> summaryColumns() {
    std::vector<grid::ColumnSpec> columns = {
        column("Conta Contábil", kFieldConta, 119, false),
        column("Descrição", kFieldDescricao, 240, false),
        column("Natureza", kFieldNatureza, 60, false),
        // No footer: the lines are of both sides; the totals by side are a table of their own.
        column("Total Financeiro", kFieldTotalFinanceiro, 120, false),
        column("Saldo Contábil", kFieldSaldoContabil, 120, false),
        column("Diferença", kFieldDiferenca, 110, false),
    };
    for (const FinanceList &list : financeLists()) columns.push_back(column(list.shortCaption, listField(list.number), 130, true));
    return columns;
}

std::vector<std::string> summaryMoneyFields() {
    std::vector<std::string> fields = {kFieldTotalFinanceiro, kFieldSaldoContabil, kFieldDiferenca};
    for (const FinanceList &list : financeLists()) fields.push_back(listField(list.number));
    return fields;
}

void fillSummaryRows(const Summary &summary, db::RowSet &rows) {
    rows.clear();
    std::vector<db::ColumnInfo> columns = {{kFieldConta, db::FieldType::Text},
                                           {kFieldDescricao, db::FieldType::Text},
                                           {kFieldNatureza, db::FieldType::Text}};
    for (const std::string &field : summaryMoneyFields()) columns.push_back({field, db::FieldType::Float});
    rows.setColumns(std::move(columns));
    for (const SummaryRow &row : summary.rows) {
        db::Cell *cells = rows.appendRow();
        setTextOrNull(rows, cells[0], row.account);
        setTextOrNull(rows, cells[1], row.description);
        setTextOrNull(rows, cells[2], row.side == NaturalSide::Debit ? "D" : "C");
        setMoney(cells[3], row.financeTotal);
        setMoney(cells[4], row.ledgerBalance);
        setMoney(cells[5], row.difference);
        for (size_t k = 0; k < kListCount; ++k) setMoney(cells[6 + k], row.listValues[k]);
    }
}

void openSummary(db::Query &query, const Summary &summary) {
    db::RowSet rows;
    fillSummaryRows(summary, rows);
    query.openRows(std::move(rows));
    for (const std::string &field : summaryMoneyFields()) query.fieldByName(field).setDisplayFormat(",0.00");
}

}  // namespace conferencia::reconciliation
