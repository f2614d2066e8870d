#include "reconciliation/account_assignments.h"

#include <cmath>
#include <stdexcept>

#include "data/settings.h"
#include "reconciliation/account_code.h"

namespace conferencia::reconciliation {
namespace {

std::string companyPrefix(double company) {
    const long long code = std::isfinite(company) ? std::llround(company) : 0;
    return "conciliacao." + std::to_string(code) + ".";
}

std::string trimmed(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

void AccountAssignments::assign(int list, std::string account) {
    if (!takesAssignedAccount(list))
        throw std::invalid_argument(std::string("a lista ") + financeList(list).caption +
                                    " traz a conta em cada linha e não recebe uma conta");
    account = trimmed(account);
    // A line break would end the settings' line, so only a code passes.
    if (!account.empty() && (normalizeAccount(account).empty() || account.find_first_of("\r\n=;") != std::string::npos))
        throw std::invalid_argument("\"" + account + "\" não é uma conta contábil");
    accounts.at(static_cast<size_t>(list - 1)) = std::move(account);
}

ReconciliationSettings loadReconciliationSettings(const data::Settings &settings, double company) {
    ReconciliationSettings values;
    const std::string prefix = companyPrefix(company);
    for (const FinanceList &list : financeLists()) {
        if (list.accountField) continue;
        if (auto account = settings.value(prefix + "lista" + std::to_string(list.number))) {
            try {
                values.assignments.assign(list.number, *account);
            } catch (const std::invalid_argument &) {
                // Left unassigned: the tab shows the list on a line of its own.
            }
        }
    }
    if (auto columns = settings.value(prefix + "colunas"); columns && !trimmed(*columns).empty())
        values.columns = parseColumnChoice(*columns);
    if (auto file = settings.value(prefix + "balancete")) values.trialBalanceFile = *file;
    return values;
}

void storeReconciliationSettings(data::Settings &settings, double company, const ReconciliationSettings &values) {
    const std::string prefix = companyPrefix(company);
    for (const FinanceList &list : financeLists()) {
        if (list.accountField) continue;
        // An empty value is an unassigned list.
        settings.set(prefix + "lista" + std::to_string(list.number), values.assignments.account(list.number));
    }
    settings.set(prefix + "colunas", values.columns ? columnChoiceText(*values.columns) : std::string());
    // A name with a line break would end the settings' line: not kept.
    const std::string &file = values.trialBalanceFile;
    settings.set(prefix + "balancete", file.find_first_of(std::string("\r\n\0", 3)) == std::string::npos ? file : std::string());
}

}  // namespace conferencia::reconciliation
