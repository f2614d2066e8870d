#include "reconciliation/finance_lists.h"

#include <stdexcept>

namespace conferencia::reconciliation {

const std::array<FinanceList, kListCount> &financeLists() {
    // Receivables and what suppliers owe back are debit balances (assets);
    // payables, what the company owes customers back and money received
    // before it is identified are credit balances (liabilities).
    static const std::array<FinanceList, kListCount> lists = {{
        {1, "Títulos a Receber (Faturamento)", "Receber Faturamento", "VALOR_ABERTO", "CONTA", nullptr, NaturalSide::Debit},
        {2, "Títulos a Receber (Diversos)", "Receber Diversos", "VALOR_ABERTO", "CONTA", "DESCRICAO", NaturalSide::Debit},
        {3, "Devolução  Vendas", "Devolução Vendas", "SALDO", nullptr, nullptr, NaturalSide::Credit},
        {4, "Títulos a Pagar (Geral)", "Pagar Geral", "VALOR_PARCELA", "CONTA", "DESCRICAO_CONTA", NaturalSide::Credit},
        {5, "Devolução Compras", "Devolução Compras", "RESSARCIMENTO_ABERTO", nullptr, nullptr, NaturalSide::Debit},
        {6, "Adiantamento Clientes", "Adiantamento Clientes", "SALDO", nullptr, nullptr, NaturalSide::Credit},
        {7, "Créditos Indefinidos", "Créditos Indefinidos", "SALDO", nullptr, nullptr, NaturalSide::Credit},
    }};
    return lists;
}

const FinanceList &financeList(int number) {
    if (number < 1 || number > kListCount) throw std::out_of_range("lista inexistente: " + std::to_string(number));
    return financeLists()[static_cast<size_t>(number - 1)];
}

bool takesAssignedAccount(int number) { return financeList(number).accountField == nullptr; }

std::string naturalSignRule() {
    return "Cada conta é comparada no seu sinal natural. São de saldo devedor: Títulos a Receber "
           "(Faturamento e Diversos) e Devolução Compras (ressarcimento a receber do fornecedor). "
           "São de saldo credor: Títulos a Pagar, Devolução Vendas (valor a devolver ao cliente), "
           "Adiantamento Clientes e Créditos Indefinidos. Os valores abertos aparecem nas colunas das "
           "listas como nas abas; o Total Financeiro soma as listas do lado da conta e subtrai as do "
           "outro lado. O lado da conta é o das listas que a alimentam (havendo dos dois lados, o do "
           "maior valor); uma conta só do balancete fica do lado do seu saldo. O Saldo Contábil é o "
           "saldo do balancete nesse mesmo lado (devedor menos credor numa conta devedora, credor "
           "menos devedor numa credora) e a Diferença é Total Financeiro menos Saldo Contábil; "
           "difere a conta cuja diferença é de 0,01 ou mais.";
}

}  // namespace conferencia::reconciliation
