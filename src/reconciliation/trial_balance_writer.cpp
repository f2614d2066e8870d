#include "reconciliation/trial_balance_writer.h"

namespace conferencia::reconciliation {
namespace {

// A field of the file, quoted when it holds the separator, a quote or a line break.
std::string field(const std::string &text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string trialBalanceCsv(const std::vector<TrialBalanceAccount> &accounts) {
    std::string text = "Conta;Descrição;Saldo\n";
    for (const TrialBalanceAccount &a : accounts) {
        const Cents balance = a.debitBalance;
        text += field(a.account) + ";" + field(a.description) + ";" + formatCents(balance < 0 ? -balance : balance) +
                (balance < 0 ? " C" : " D") + "\n";
    }
    return text;
}

}  // namespace conferencia::reconciliation
