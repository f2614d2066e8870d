#pragma once
// A trial balance as the accounting systems export it: a CSV file of
// account, description and balance with its D/C mark, ";" separated, UTF-8,
// Brazilian numbers. Read back with the column choice kTrialBalanceCsvColumns.

#include <string>
#include <vector>

#include "reconciliation/trial_balance.h"

namespace conferencia::reconciliation {

/// The column choice that reads trialBalanceCsv's text.
inline constexpr const char *kTrialBalanceCsvColumns = "cabecalho=1;conta=A;descricao=B;saldo=C";

/// "Conta;Descrição;Saldo" then one line per account: "1.1.2.01;Clientes;1.234,56 D".
std::string trialBalanceCsv(const std::vector<TrialBalanceAccount> &accounts);

}  // namespace conferencia::reconciliation
