#include "reconciliation/aging_table.h"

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

constexpr const char *kFieldLista = "LISTA";
constexpr const char *kFieldConta = "CONTA";
constexpr const char *kFieldDescricao = "DESCRICAO";
constexpr const char *kFieldNatureza = "NATUREZA";
constexpr const char *kFieldValorAberto = "VALOR_ABERTO";
constexpr const char *kFieldTotalFinanceiro = "TOTAL_FINANCEIRO";

void addBuckets(std::vector<grid::ColumnSpec> &columns, bool sums) {
    for (int b = 0; b < kAgingBucketCount; ++b) columns.push_back(column(agingBucketCaption(b), agingField(b), 105, sums));
}

std::vector<std::string> moneyFields(const char *total) {
    std::vector<std::string> fields = {total};
    for (int b = 0; b < kAgingBucketCount; ++b) fields.push_back(agingField(b));
    return fields;
}

// Rows of text columns then money columns, as the grids and sheets take them.
class RowWriter {
public:
    RowWriter(db::RowSet &rows, std::vector<const char *> texts, const char *total) : rows_(rows), texts_(texts.size()) {
        rows.clear();
        std::vector<db::ColumnInfo> columns;
        for (const char *t : texts) columns.push_back({t, db::FieldType::Text});
        for (const std::string &field : moneyFields(total)) columns.push_back({field, db::FieldType::Float});
        rows.setColumns(std::move(columns));
    }
    void add(const std::vector<std::string> &texts, Cents total, const Aging &aging) {
        db::Cell *cells = rows_.appendRow();
        for (size_t c = 0; c < texts_; ++c) setTextOrNull(rows_, cells[c], texts[c]);
        setMoney(cells[texts_], total);
        for (size_t b = 0; b < aging.size(); ++b) setMoney(cells[texts_ + 1 + b], aging[b]);
    }

private:
    db::RowSet &rows_;
    size_t texts_;
};

const char *sideText(NaturalSide side) { return side == NaturalSide::Debit ? "D" : "C"; }

void openWithFormats(db::Query &query, db::RowSet rows, const char *total) {
    query.openRows(std::move(rows));
    for (const std::string &field : moneyFields(total)) query.fieldByName(field).setDisplayFormat(",0.00");
}

}  // namespace

std::string agingField(int bucket) { return "FAIXA_" + std::to_string(bucket + 1); }

std::vector<grid::ColumnSpec> agingByListColumns() {
    std::vector<grid::ColumnSpec> columns = {
        column("Lista", kFieldLista, 220, false),
        column("Natureza", kFieldNatureza, 60, false),
        column("Valor Aberto", kFieldValorAberto, 120, false),
    };
    // Receivables and payables side by side: a total of both would mean nothing.
    addBuckets(columns, false);
    return columns;
}

std::vector<grid::ColumnSpec> agingByAccountColumns() {
    std::vector<grid::ColumnSpec> columns = {
        column("Conta Contábil", kFieldConta, 119, false),
        column("Descrição", kFieldDescricao, 240, false),
        column("Natureza", kFieldNatureza, 60, false),
        column("Total Financeiro", kFieldTotalFinanceiro, 120, false),
    };
    // Accounts of both sides in each column: no total, as under the summary.
    addBuckets(columns, false);
    return columns;
}

void openAgingByList(db::Query &query, const Summary &summary) {
    db::RowSet rows;
    RowWriter writer(rows, {kFieldLista, kFieldNatureza}, kFieldValorAberto);
    for (const FinanceList &list : financeLists()) {
        const size_t k = static_cast<size_t>(list.number - 1);
        writer.add({listName(list), sideText(list.side)}, summary.listTotals[k], summary.listAging[k]);
    }
    openWithFormats(query, std::move(rows), kFieldValorAberto);
}

void openAgingByAccount(db::Query &query, const Summary &summary) {
    db::RowSet rows;
    RowWriter writer(rows, {kFieldConta, kFieldDescricao, kFieldNatureza}, kFieldTotalFinanceiro);
    for (const SummaryRow &row : summary.rows)
        if (!row.sourceLists.empty())
            writer.add({row.account, row.description, sideText(row.side)}, row.financeTotal, row.aging);
    openWithFormats(query, std::move(rows), kFieldTotalFinanceiro);
}

}  // namespace conferencia::reconciliation
