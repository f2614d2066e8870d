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

// The counterparts of the postings, outside the consultation's lists.
const std::pair<const char *, const char *> kCounterparts[] = {
    {server::ledger_accounts::kBank, "Bancos Conta Movimento"},
    {server::ledger_accounts::kCheques, "Cheques Pré-datados a Depositar"},
    {server::ledger_accounts::kPurchases, "Estoque de Mercadorias"},
    {server::ledger_accounts::kRevenue, "Receita de Vendas de Produtos"},
    {server::ledger_accounts::kReturnsOfSales, "(-) Devoluções de Vendas"},
    {server::ledger_accounts::kInterestEarned, "Juros Recebidos"},
    {server::ledger_accounts::kDiscountsGranted, "Descontos Concedidos"},
    {server::ledger_accounts::kInterestPaid, "Juros Pagos"},
};

// Group accounts of the file, the first two levels of the chart: their
// balance is the sum of the accounts they begin.
const std::pair<const char *, const char *> kGroups[] = {
    {"1", "ATIVO"},
    {"1.1", "ATIVO CIRCULANTE"},
    {"1.2", "ATIVO NÃO CIRCULANTE"},
    {"2", "PASSIVO"},
    {"2.1", "PASSIVO CIRCULANTE"},
    {"3", "CUSTOS E DESPESAS"},
    {"3.1", "CUSTOS DE PRODUÇÃO"},
    {"3.2", "DESPESAS OPERACIONAIS"},
    {"4", "RECEITAS E RESULTADO FINANCEIRO"},
    {"4.1", "RECEITA OPERACIONAL"},
    {"4.2", "RESULTADO FINANCEIRO"},
};

std::string isoDate(std::chrono::sys_days day) { return db::formatIsoDate(db::toDateTime(day)); }

void writeFile(const std::filesystem::path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a disk that fills up on the last write is
    // reported too and not lost in the destructor.
    out.close();
    if (!out) throw std::runtime_error("não foi possível gravar " + file.string());
}

// Every account of the books, as an accounting system exports its trial
// balance: debits equal credits. The accounts of the lists without an
// account column are listed even without a movement, with their name.
std::string trialBalanceText(const std::map<std::string, int64_t> &balances, const server::DemoBooks &books) {
    std::map<std::string, int64_t> all = balances;
    for (const AssignedAccount &assigned : kAssigned) all.emplace(assigned.account, 0);
    std::map<std::string, std::string> descriptions = books.descriptions;
    for (const auto &[code, description] : kCounterparts) descriptions[code] = description;
    for (const AssignedAccount &assigned : kAssigned) descriptions[assigned.account] = assigned.description;
    std::map<std::string, TrialBalanceAccount> ledger;  // by normalized code
    for (const auto &[code, balance] : all) {
        TrialBalanceAccount a;
        a.account = code;
        a.normalizedAccount = normalizeAccount(code);
        auto d = descriptions.find(code);
        a.description = d != descriptions.end() ? d->second : "";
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
        bool holdsAny = false;
        for (const auto &[normalized, a] : ledger)
            if (normalized.compare(0, group.normalizedAccount.size(), group.normalizedAccount) == 0) {
                group.debitBalance += a.debitBalance;
                holdsAny = true;
            }
        if (holdsAny) lines.push_back(group);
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
