#include "cli/demo_trial_balance.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/db/date_time.h"
#include "reconciliation/account_code.h"
#include "reconciliation/trial_balance_writer.h"
#include "server/demo_ledger.h"

namespace conferencia::cli {
namespace {

using namespace reconciliation;

// The ledger accounts of the lists without an account column.
struct AssignedAccount {
    int list;
    const char *account;
    const char *description;
};
const AssignedAccount kAssigned[] = {
    {3, server::ledger_accounts::kSalesReturns, "Devoluções de Vendas a Restituir"},
    {5, server::ledger_accounts::kPurchaseReturns, "Devoluções de Compras a Receber"},
    {6, server::ledger_accounts::kAdvances, "Adiantamentos de Clientes"},
    {7, server::ledger_accounts::kUnidentified, "Créditos Não Identificados"},
};

// Group accounts of the file: their balance is the sum of the accounts they begin.
const std::pair<const char *, const char *> kGroups[] = {
    {"1", "ATIVO"}, {"1.1", "ATIVO CIRCULANTE"}, {"2", "PASSIVO"}, {"2.1", "PASSIVO CIRCULANTE"},
    {"3", "CUSTOS E DESPESAS"},
};

std::string isoDate(std::chrono::sys_days day) { return db::formatIsoDate(db::toDateTime(day)); }

void writeFile(const std::filesystem::path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("não foi possível gravar " + file.string());
}

// The accounts the lists reconcile: the summary takes an account only in
// the trial balance for a difference, so the counterparts stay out.
std::string trialBalanceText(const std::map<std::string, int64_t> &balances, const server::DemoBooks &books) {
    const auto &descriptions = books.descriptions;
    std::map<std::string, TrialBalanceAccount> ledger;  // by normalized code
    for (const auto &[code, balance] : balances) {
        if (!books.reconciledAccounts.count(code)) continue;
        TrialBalanceAccount a;
        a.account = code;
        a.normalizedAccount = normalizeAccount(code);
        auto d = descriptions.find(code);
        a.description = d != descriptions.end() ? d->second : "";
        for (const AssignedAccount &assigned : kAssigned)
            if (code == assigned.account) a.description = assigned.description;
        a.debitBalance = balance;
        ledger[a.normalizedAccount] = a;
    }
    // Group totals first as accounting systems print them, then the accounts.
    std::vector<TrialBalanceAccount> lines;
    for (const auto &[code, description] : kGroups) {
        TrialBalanceAccount group;
        group.account = code;
        group.normalizedAccount = normalizeAccount(code);
        group.description = description;
        for (const auto &[normalized, a] : ledger)
            if (normalized.compare(0, group.normalizedAccount.size(), group.normalizedAccount) == 0)
                group.debitBalance += a.debitBalance;
        lines.push_back(group);
    }
    for (const auto &[normalized, a] : ledger) lines.push_back(a);
    return trialBalanceCsv(lines);
}

// A text field of the manifest: ";" and line breaks would split it.
std::string field(std::string text) {
    for (char &c : text)
        if (c == ';' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

std::filesystem::path demoTrialBalancePath(const std::filesystem::path &database, std::chrono::sys_days monthEnd) {
    auto path = database;
    return path.replace_extension(".balancete-" + isoDate(monthEnd) + ".csv");
}

std::filesystem::path demoFaultsPath(const std::filesystem::path &database) {
    auto path = database;
    return path.replace_extension(".falhas.csv");
}

std::filesystem::path demoMapPath(const std::filesystem::path &database) {
    auto path = database;
    return path.replace_extension(".mapa.txt");
}

std::vector<std::chrono::sys_days> demoMonthEnds(std::chrono::sys_days today) {
    using namespace std::chrono;
    std::vector<sys_days> ends;
    const year_month_day ymd(today);
    year_month month = ymd.year() / ymd.month();
    for (int i = 0; i < 12; ++i) {
        month -= months(1);
        ends.insert(ends.begin(), sys_days{month / last});
    }
    return ends;
}

std::string demoFaultsCsv(const std::vector<server::DemoFault> &faults) {
    std::string text = "data;conta;diferenca;tipo;lista;descricao\n";
    for (const server::DemoFault &f : faults)
        text += isoDate(f.day) + ";" + field(f.account) + ";" + formatCents(f.difference) + ";" + field(f.kind) + ";" +
                std::to_string(f.list) + ";" + field(f.description) + "\n";
    return text;
}

DemoReconciliation writeDemoReconciliation(const std::filesystem::path &database, const server::DemoBooks &books) {
    DemoReconciliation result;
    result.faultsFile = demoFaultsPath(database);
    result.mapFile = demoMapPath(database);
    for (const AssignedAccount &a : kAssigned) result.settings.assignments.assign(a.list, a.account);
    result.settings.columns = parseColumnChoice(kTrialBalanceCsvColumns);
    for (const server::DemoBooks::MonthEnd &end : books.monthEnds) {
        result.trialBalanceFiles.push_back(demoTrialBalancePath(database, end.day));
        writeFile(result.trialBalanceFiles.back(), trialBalanceText(end.balances, books));
    }
    writeFile(result.faultsFile, demoFaultsCsv(books.faults));
    writeFile(result.mapFile, "# Contas das listas sem coluna de conta e colunas do balancete da demonstração\n" +
                                  mapFileText(result.settings));
    return result;
}

}  // namespace conferencia::cli
