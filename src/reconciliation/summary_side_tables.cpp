#include "reconciliation/summary_side_tables.h"

#include "platform/db/query.h"
#include "platform/db/row_set.h"
#include "reconciliation/summary_cells.h"
#include "reconciliation/summary_table.h"

namespace conferencia::reconciliation {
namespace {

constexpr const char *kFieldGrupo = "GRUPO";
constexpr const char *kFieldLinhas = "LINHAS";

grid::ColumnSpec column(const char *caption, std::string field, int width) {
    grid::ColumnSpec spec;
    spec.caption = caption;
    spec.fieldName = std::move(field);
    spec.width = width;
    return spec;
}

}  // namespace

std::vector<grid::ColumnSpec> sideTotalsColumns() {
    return {column("Grupo", kFieldGrupo, 240), column("Linhas", kFieldLinhas, 60),
            column("Total Financeiro", kFieldTotalFinanceiro, 120), column("Saldo Contábil", kFieldSaldoContabil, 120),
            column("Diferença", kFieldDiferenca, 110)};
}

std::vector<grid::ColumnSpec> outsideColumns() {
    return {column("Conta Contábil", kFieldConta, 119), column("Descrição", kFieldDescricao, 240),
            column("Natureza", kFieldNatureza, 60), column("Saldo Contábil", kFieldSaldoContabil, 120)};
}

void openSideTotals(db::Query &query, const Summary &summary) {
    db::RowSet rows;
    rows.setColumns({{kFieldGrupo, db::FieldType::Text},
                     {kFieldLinhas, db::FieldType::Integer},
                     {kFieldTotalFinanceiro, db::FieldType::Float},
                     {kFieldSaldoContabil, db::FieldType::Float},
                     {kFieldDiferenca, db::FieldType::Float}});
    auto add = [&rows](const char *caption, const SideTotals &totals, bool compared) {
        db::Cell *cells = rows.appendRow();
        setTextOrNull(rows, cells[0], caption);
        cells[1].kind = db::Cell::Integer;
        cells[1].i = totals.rows;
        cells[1].textLength = 0;
        // Outside the reconciliation there is no finance side to compare.
        if (compared) setMoney(cells[2], totals.finance);
        else setNull(cells[2]);
        setMoney(cells[3], totals.ledger);
        if (compared) setMoney(cells[4], totals.difference);
        else setNull(cells[4]);
    };
    add(kDebitSideCaption, summary.sideTotals[0], true);
    add(kCreditSideCaption, summary.sideTotals[1], true);
    add(kOutsideDebitCaption, summary.outsideTotals[0], false);
    add(kOutsideCreditCaption, summary.outsideTotals[1], false);
    query.openRows(std::move(rows));
    formatMoney(query, {kFieldTotalFinanceiro, kFieldSaldoContabil, kFieldDiferenca});
}

void openOutside(db::Query &query, const Summary &summary) {
    db::RowSet rows;
    rows.setColumns({{kFieldConta, db::FieldType::Text},
                     {kFieldDescricao, db::FieldType::Text},
                     {kFieldNatureza, db::FieldType::Text},
                     {kFieldSaldoContabil, db::FieldType::Float}});
    for (const SummaryRow &row : summary.outside) {
        db::Cell *cells = rows.appendRow();
        setTextOrNull(rows, cells[0], row.account);
        setTextOrNull(rows, cells[1], row.description);
        setTextOrNull(rows, cells[2], row.side == NaturalSide::Debit ? "D" : "C");
        setMoney(cells[3], row.ledgerBalance);
    }
    query.openRows(std::move(rows));
    formatMoney(query, {kFieldSaldoContabil});
}

std::string outsideRule() {
    return "Fora da conferência: a conta do balancete que nenhuma lista alcança (não atribuída a nenhuma lista "
           "e sem nenhum item aberto das listas), como bancos, receitas e despesas, fica à parte, com o seu "
           "saldo e sem diferença; não conta como conta com diferença. A conta atribuída a uma lista continua "
           "conferida mesmo sem nada aberto: um saldo no balancete é diferença. Os totais são dados por "
           "natureza (devedoras e credoras conferidas, e o que fica fora por lado do saldo), nunca somados "
           "entre os lados.";
}

}  // namespace conferencia::reconciliation
