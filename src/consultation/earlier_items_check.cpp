#include "consultation/earlier_items_check.h"

#include <array>
#include <stdexcept>

#include "consultation/consultation_statements.h"
#include "platform/db/query.h"
#include "platform/db/row_set.h"

namespace conferencia::consultation {
namespace {

struct Replacement {
    const char *line;  // a line of the list's statement, exactly as stored
    const char *with;
};

struct CheckDefinition {
    const std::vector<std::string> *statement;
    std::vector<Replacement> replacements;  // each must meet its line at least once
    const char *value;                      // the open value of a row
    const char *date;                       // the date the period tests
    const char *count;                      // what is counted
    const char *extraCondition;             // on the wrapped rows; nullptr: none
};

// The lists' period tests and what replaces them.
const std::array<CheckDefinition, kTabCount> &definitions() {
    static const std::array<CheckDefinition, kTabCount> checks = {{
        {&kTituloReceberFaturamento,
         {{"   and t.data_emissao between :data_inicial and :data_final", "   and t.data_emissao < :data_inicial"},
          {"order by id_especie_cobranca", ""}},
         "valor_aberto", "data_emissao", "count(*)", nullptr},
        {&kTituloReceberDiversos,
         {{"   and t.data_emissao between :data_inicial and :data_final", "   and t.data_emissao < :data_inicial"},
          {"order by conta", ""}},
         "valor_aberto", "data_emissao", "count(*)", nullptr},
        {&kDevolucaoVendas,
         {{"           AND B.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL", "           AND B.DATA < :DATA_INICIAL"}},
         "saldo", "data_bo", "count(*)", nullptr},
        // One row per apportionment line: the titles are counted once each.
        {&kTitulosPagarGeral,
         {{" and t.data_emissao between :data_inicial and :data_final", " and t.data_emissao < :data_inicial"},
          {"order by conta", ""}},
         "valor_parcela", "data_emissao", "count(distinct chave)", nullptr},
        // The period tests the outgoing invoice's date, which the list does
        // not show. A refund whose title was issued by the period's last day
        // is on a title list (within the period) or counted there (before
        // it): only the others are missed here.
        {&kDevolucaoCompras,
         {{"select n.codigo_empresa,", "select n.codigo_empresa, n.data_emissao data_periodo, t.data_emissao data_titulo,"},
          {"   and n.data_emissao       between :data_inicial and :data_final", "   and n.data_emissao < :data_inicial"}},
         "ressarcimento_aberto", "data_periodo", "count(*)",
         "(data_titulo is null or data_titulo > :data_final)"},
        {&kAdiantamentoClientes,
         {{"           AND M.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL", "           AND M.DATA < :DATA_INICIAL"}},
         "saldo", "data", "count(*)", nullptr},
        // A credit returned within the period has its return counted as the
        // list would count it once its movement is taken in.
        {&kCreditoIndefinido,
         {{"   AND M.Data                          between :data_inicial AND :data_final", "   AND M.Data < :data_inicial"},
          {"   AND C.Data_devolucao                between :data_inicial AND :data_final",
           "   AND C.Data_devolucao <= :data_final AND M.Data < :data_inicial"}},
         "saldo", "data", "count(*)", nullptr},
    }};
    return checks;
}

std::vector<std::string> makeStatement(const CheckDefinition &check) {
    std::vector<std::string> lines = {std::string("select ") + check.count + " quantidade, sum(" + check.value +
                                          ") valor, min(" + check.date + ") primeira",
                                      "  from ("};
    for (const Replacement &r : check.replacements) {
        bool met = false;
        for (const std::string &line : *check.statement) met = met || line == r.line;
        if (!met) throw std::logic_error(std::string("linha do período não encontrada: ") + r.line);
    }
    for (const std::string &line : *check.statement) {
        std::string out = line;
        for (const Replacement &r : check.replacements)
            if (line == r.line) out = r.with;
        lines.push_back(std::move(out));
    }
    lines.push_back(") anteriores");
    lines.push_back(std::string(" where ") + check.value + " <> 0");
    if (check.extraCondition) lines.push_back(std::string("   and ") + check.extraCondition);
    return lines;
}

int columnOf(const db::RowSet &rows, const char *name) {
    for (size_t c = 0; c < rows.columnCount(); ++c) {
        const std::string &n = rows.columns()[c].name;
        std::string upper;
        for (char ch : n) upper += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
        if (upper == name) return static_cast<int>(c);
    }
    throw std::runtime_error(std::string("a verificação do período não trouxe o campo ") + name);
}

}  // namespace

const std::vector<std::string> &earlierItemsStatement(int list) {
    static const std::array<std::vector<std::string>, kTabCount> statements = [] {
        std::array<std::vector<std::string>, kTabCount> made;
        for (size_t k = 0; k < made.size(); ++k) made[k] = makeStatement(definitions()[k]);
        return made;
    }();
    return statements.at(static_cast<size_t>(list - 1));
}

void prepareEarlierItemsQuery(db::Query &query, int list, const SearchInputs &inputs) {
    query.close();
    query.setSql(earlierItemsStatement(list));
    if (query.hasParam("codigo_empresa")) query.bindFloat("codigo_empresa", inputs.codigoEmpresa);
    if (query.hasParam("data_inicial")) query.bindDate("data_inicial", inputs.dataInicial);
    if (query.hasParam("data_final")) query.bindDate("data_final", inputs.dataFinal);
    if (query.hasParam("data_base")) query.bindDate("data_base", inputs.dataBase);
}

reconciliation::EarlierList readEarlierList(db::Query &query) {
    reconciliation::EarlierList result;
    const db::RowSet &rows = query.rows();
    if (rows.rowCount() == 0) return result;
    const db::Cell &count = rows.cell(0, static_cast<size_t>(columnOf(rows, "QUANTIDADE")));
    const db::Cell &value = rows.cell(0, static_cast<size_t>(columnOf(rows, "VALOR")));
    const db::Cell &first = rows.cell(0, static_cast<size_t>(columnOf(rows, "PRIMEIRA")));
    if (count.kind == db::Cell::Integer) result.count = count.i;
    else if (count.kind == db::Cell::Float) result.count = static_cast<long long>(count.d);
    if (value.kind == db::Cell::Float) result.value = reconciliation::toCents(value.d);
    else if (value.kind == db::Cell::Integer) result.value = static_cast<reconciliation::Cents>(value.i) * 100;
    if (first.kind == db::Cell::DateTime || first.kind == db::Cell::Float) {
        result.firstDate = db::datePart(first.d);
    } else if (first.kind == db::Cell::Text) {
        // A date the server could not type through the nested selects comes as its stored text.
        if (const auto date = db::parseIso(rows.text(first))) result.firstDate = db::datePart(*date);
    }
    return result;
}

reconciliation::EarlierItems findEarlierItems(const SearchInputs &inputs, const std::string &connection) {
    reconciliation::EarlierItems items;
    db::Query query(connection);
    for (int list = 1; list <= kTabCount; ++list) {
        prepareEarlierItemsQuery(query, list, inputs);
        query.open();
        items.lists[static_cast<size_t>(list - 1)] = readEarlierList(query);
        query.close();
    }
    items.checked = true;
    return items;
}

}  // namespace conferencia::consultation
