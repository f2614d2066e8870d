#include "reconciliation/finance_lists.h"

#include <stdexcept>

namespace conferencia::reconciliation {

const std::array<FinanceList, kListCount> &financeLists() {
    // Receivables and what suppliers owe back are debit balances (assets);
    // payables, what the company owes customers back and money received
    // before it is identified are credit balances (liabilities).
    static const std::array<FinanceList, kListCount> lists = {{
        {1, "Títulos a Receber (Faturamento)", "Receber Faturamento", "VALOR_ABERTO", "CONTA", nullptr, NaturalSide::Debit,
         "DATA_VENCIMENTO", true, "SEQUENCIAL_TITULO_RECEBER"},
        {2, "Títulos a Receber (Diversos)", "Receber Diversos", "VALOR_ABERTO", "CONTA", "DESCRICAO", NaturalSide::Debit,
         "DATA_VENCIMENTO", true, "SEQUENCIAL_TITULO_RECEBER"},
        {3, "Devolução  Vendas", "Devolução Vendas", "SALDO", nullptr, nullptr, NaturalSide::Credit, "DATA_BO", false,
         nullptr},
        {4, "Títulos a Pagar (Geral)", "Pagar Geral", "VALOR_PARCELA", "CONTA", "DESCRICAO_CONTA", NaturalSide::Credit,
         "DATA_VENCIMENTO", true, nullptr},
        {5, "Devolução Compras", "Devolução Compras", "RESSARCIMENTO_ABERTO", nullptr, nullptr, NaturalSide::Debit,
         "DATA_EMISSAO", false, "CHAVE_TITULO"},
        {6, "Adiantamento Clientes", "Adiantamento Clientes", "SALDO", nullptr, nullptr, NaturalSide::Credit, "DATA", false,
         nullptr},
        {7, "Créditos Indefinidos", "Créditos Indefinidos", "SALDO", nullptr, nullptr, NaturalSide::Credit, "DATA", false,
         nullptr},
    }};
    return lists;
}

const FinanceList &financeList(int number) {
    if (number < 1 || number > kListCount) throw std::out_of_range("lista inexistente: " + std::to_string(number));
    return financeLists()[static_cast<size_t>(number - 1)];
}

std::string listName(const FinanceList &list) {
    std::string name = list.caption;
    for (size_t at; (at = name.find("  ")) != std::string::npos;) name.erase(at, 1);
    return name;
}

bool takesAssignedAccount(int number) { return financeList(number).accountField == nullptr; }

std::string naturalSignRule() {
    return "Cada conta é comparada no seu sinal natural. São de saldo devedor: Títulos a Receber "
           "(Faturamento e Diversos) e Devolução Compras (ressarcimento a receber do fornecedor). "
           "São de saldo credor: Títulos a Pagar, Devolução Vendas (valor a devolver ao cliente), "
           "Adiantamento Clientes e Créditos Indefinidos. Os valores abertos aparecem nas colunas das "
           "listas como nas abas; o Total Financeiro soma as listas do lado da conta e subtrai as do "
           "outro lado. O lado da conta é o das listas que a alimentam (havendo dos dois lados, o do "
           "maior valor); a conta atribuída a uma lista sem nada aberto fica do lado da lista. O Saldo "
           "Contábil é o "
           "saldo do balancete nesse mesmo lado (devedor menos credor numa conta devedora, credor "
           "menos devedor numa credora) e a Diferença é Total Financeiro menos Saldo Contábil; "
           "difere a conta cuja diferença é de 0,01 ou mais.";
}

std::string refundRule() {
    return "Cada título a receber conta uma vez só. O ressarcimento de uma Devolução Compras cujo título "
           "(Chave Título) está em Títulos a Receber (Faturamento ou Diversos) conta lá, na conta do título, "
           "e sai da coluna Devolução Compras; fica nela só o ressarcimento cujo título não está nessas listas "
           "(emitido fora do período, por exemplo).";
}

std::string agingRule() {
    return "Vencimentos: o valor aberto de cada item pelos dias de atraso na data base (data base menos "
           "vencimento): A vencer (vence na data base ou depois), 1–30, 31–60, 61–90, 91–180, 181–365 e Mais "
           "de 365 dias. Títulos a Receber e a Pagar contam do vencimento; as listas sem vencimento contam da "
           "data do próprio item: Devolução Vendas da data do boletim, Devolução Compras da emissão da nota de "
           "devolução, Adiantamento Clientes e Créditos Indefinidos da data do movimento bancário. Um item "
           "sem data fica em A vencer.";
}

}  // namespace conferencia::reconciliation
