/*
 * Builds a ledger from the open items of company 1 and writes it as a trial balance that disagrees
 * with them in up to three known places. The consultation's callback feeds the lists to a
 * SummaryBuilder and keeps the open titles of list 1. The summary's account rows then become a map
 * keyed by normalized account, and the differences are applied to that map, with a line in
 * result.differences for each one made. Group totals are summed last, from the altered balances,
 * and the map file is written from the same settings that built the summary.
 */
#include "cli/demo_trial_balance.h"

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "cli/own_login.h"
#include "consultation/batch_export.h"
#include "data/shared_connection.h"
#include "platform/db/date_time.h"
#include "platform/db/query.h"
#include "reconciliation/account_code.h"
#include "reconciliation/summary.h"
#include "reconciliation/trial_balance_writer.h"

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
    {3, "2.1.1.05.0001", "Devoluções de Vendas a Restituir"},
    {5, "1.1.3.06.0001", "Devoluções de Compras a Receber"},
    {6, "2.1.3.01.0001", "Adiantamentos de Clientes"},
    {7, "2.1.3.02.0001", "Créditos Não Identificados"},
};
// Where the misposted title went when no other receivable account has items.
const char *const kStrayAccount = "1.1.2.99.0001";
const char *const kStrayDescription = "Outros Clientes";

// Group accounts of the file: their balance is the sum of the accounts they begin.
const std::pair<const char *, const char *> kGroups[] = {
    {"1", "ATIVO"}, {"1.1", "ATIVO CIRCULANTE"}, {"2", "PASSIVO"}, {"2.1", "PASSIVO CIRCULANTE"},
    {"3", "CUSTOS E DESPESAS"},
};

struct Title {
    std::string account;
    std::string number;
    Cents open = 0;
};

std::string field(db::Query &q, const char *name) { return q.fieldByName(name).asString(); }

// Goes through year_month_day because sys_days is only a count of days, while toDateTime wants
// year, month and day as separate ints.
db::DateTime dayCount(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd(day);
    return db::toDateTime(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                          static_cast<int>(static_cast<unsigned>(ymd.day())));
}

// Keys are normalized like the ledger's, so a lookup works even when the chart and the lists
// punctuate the same account differently.
std::map<std::string, std::string> chartDescriptions() {
    std::map<std::string, std::string> descriptions;
    db::Query q(data::kSharedConnectionName);
    q.setSqlText("select conta, descricao from norva_fis.conta_contabil");
    q.open();
    for (q.first(); !q.eof(); q.next()) descriptions[normalizeAccount(q.field(0).asString())] = q.field(1).asString();
    return descriptions;
}

void writeFile(const std::filesystem::path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a disk that fills up on the last write is
    // reported too and not lost in the destructor.
    out.close();
    if (!out) throw std::runtime_error("não foi possível gravar " + file.string());
}

}  // namespace

std::filesystem::path demoTrialBalancePath(const std::filesystem::path &database) {
    // replace_extension changes the path in place, so it works on a copy. A database demo.db gives
    // demo.balancete.csv, in the same folder.
    auto path = database;
    return path.replace_extension(".balancete.csv");
}

std::filesystem::path demoMapPath(const std::filesystem::path &database) {
    auto path = database;
    return path.replace_extension(".mapa.txt");
}

DemoReconciliation writeDemoReconciliation(const std::filesystem::path &database, std::chrono::sys_days today) {
    DemoReconciliation result;
    result.trialBalanceFile = demoTrialBalancePath(database);
    result.mapFile = demoMapPath(database);
    // The same assignments go into the summary below and into the map file, so a user who loads
    // that map groups lists 3, 5, 6 and 7 as this ledger does.
    for (const AssignedAccount &a : kAssigned) result.settings.assignments.assign(a.list, a.account);
    result.settings.columns = parseColumnChoice(kTrialBalanceCsvColumns);

    // Must come before the consultation and chartDescriptions, which use the shared connection,
    // and must stay in scope until both are done.
    OwnLogin login(database.string(), 1);
    consultation::SearchInputs inputs;
    inputs.codigoEmpresa = 1;
    inputs.dataInicial = dayCount(today - std::chrono::days(30));
    inputs.dataFinal = dayCount(today);
    inputs.dataBase = dayCount(today);

    SummaryBuilder builder;
    std::vector<Title> receivables;  // list 1's titles with something open
    consultation::runConsultation(inputs, [&](int tab, db::Query &q) {
        // Tabs count from 0 and lists from 1, so tab 0 is list 1. All the lists go to the builder,
        // but only list 1 supplies titles for the differences below.
        builder.addList(tab + 1, q.rows());
        if (tab != 0) return;
        for (q.first(); !q.eof(); q.next()) {
            const Cents open = toCents(q.fieldByName("VALOR_ABERTO").asFloat());
            // Settled titles would make a difference of zero, and one without an account has no
            // ledger balance to be taken from, so both are left out.
            if (open > 0 && !normalizeAccount(field(q, "CONTA")).empty())
                receivables.push_back({field(q, "CONTA"), field(q, "NUMERO_TITULO"), open});
        }
    });
    const Summary finance = builder.build(result.settings.assignments, nullptr);
    const auto descriptions = chartDescriptions();

    // The ledger that agrees with every account, debit positive.
    std::map<std::string, TrialBalanceAccount> ledger;
    for (const SummaryRow &row : finance.rows) {
        if (row.kind != SummaryRow::Kind::Account) continue;
        TrialBalanceAccount &a = ledger[row.normalizedAccount];
        a.account = row.account;
        a.normalizedAccount = row.normalizedAccount;
        auto d = descriptions.find(row.normalizedAccount);
        a.description = d != descriptions.end() ? d->second : row.description;
        // Credit accounts are stored negative: a payables total of 50000 cents becomes -50000. The
        // adjustments and group sums below rely on this sign.
        a.debitBalance = row.side == NaturalSide::Debit ? row.financeTotal : -row.financeTotal;
    }
    // Lookup is by find, not by [], so an assigned account without items does not enter the ledger
    // as an empty line. Where it does exist, the fixed description wins over the chart's.
    for (const AssignedAccount &a : kAssigned)
        if (auto found = ledger.find(normalizeAccount(a.account)); found != ledger.end()) found->second.description = a.description;

    // A missing posting: the largest open title has no entry in the ledger.
    std::optional<Title> missing;
    // The strict comparison keeps the first of several titles with the same amount. With no open
    // titles, missing stays empty and this difference is left out.
    for (const Title &t : receivables)
        if (!missing || t.open > missing->open) missing = t;
    if (missing) {
        // Lowers the debit side only: an account at 500000 cents whose largest title is 120000 is
        // written as 380000, while the lists still show 500000.
        ledger[normalizeAccount(missing->account)].debitBalance -= missing->open;
        result.differences.push_back("conta " + missing->account + ": falta o lançamento do título " + missing->number +
                                     " (" + formatCents(missing->open) + ")");
    }
    // A title posted to the wrong account: the largest of another account
    // went to a receivable account of its neighbour, or to one without items.
    std::optional<Title> misposted;
    // Skips the account that already lacks a posting, so that the two differences fall on separate
    // accounts and can be told apart. If all the titles share one account, nothing is misposted.
    for (const Title &t : receivables)
        if ((!missing || normalizeAccount(t.account) != normalizeAccount(missing->account)) &&
            (!misposted || t.open > misposted->open))
            misposted = t;
    if (misposted) {
        std::string target;
        for (const SummaryRow &row : finance.rows) {
            // An account counts as receivable when the first of its source lists is 1 or 2 and its
            // natural side is debit. The empty test has to come first, since front() on an empty
            // vector is undefined.
            const bool receivable = !row.sourceLists.empty() && row.sourceLists.front() <= 2 && row.side == NaturalSide::Debit;
            if (row.kind == SummaryRow::Kind::Account && receivable &&
                row.normalizedAccount != normalizeAccount(misposted->account) &&
                (!missing || row.normalizedAccount != normalizeAccount(missing->account))) {
                // The first match in the summary's row order is taken. Both accounts already
                // involved in a difference were ruled out above, so the target is a third one.
                target = row.account;
                break;
            }
        }
        if (target.empty()) {
            target = kStrayAccount;
            // The [] creates the account, which then needs its code and description filled in here
            // because it has no summary row to take them from.
            TrialBalanceAccount &stray = ledger[normalizeAccount(target)];
            stray.account = target;
            stray.normalizedAccount = normalizeAccount(target);
            stray.description = kStrayDescription;
        }
        // Moves the amount and creates none: 80000 cents leave one account and enter the other, so
        // the sum over the whole ledger stays as it was and only the two accounts differ.
        ledger[normalizeAccount(misposted->account)].debitBalance -= misposted->open;
        ledger[normalizeAccount(target)].debitBalance += misposted->open;
        result.differences.push_back("conta " + misposted->account + ": o título " + misposted->number + " (" +
                                     formatCents(misposted->open) + ") foi lançado na conta " + target);
    }
    // A rounding cent on the payables' largest account (or the advances').
    const SummaryRow *rounded = nullptr;
    // Finds the credit account with the largest total. The pointer refers into finance.rows, which
    // is const and outlives its use here.
    for (const SummaryRow &row : finance.rows)
        if (row.kind == SummaryRow::Kind::Account && row.side == NaturalSide::Credit &&
            (!rounded || row.financeTotal > rounded->financeTotal))
            rounded = &row;
    if (rounded) {
        // With credits negative, subtracting makes the credit balance larger: -50000 becomes
        // -50001.
        ledger[rounded->normalizedAccount].debitBalance -= 1;  // one cent more on the credit side
        result.differences.push_back("conta " + rounded->account + ": um centavo de arredondamento a mais no balancete");
    }

    // The file: group totals first as accounting systems print them, then the accounts.
    std::vector<TrialBalanceAccount> lines;
    // Runs after the differences so that group totals agree with the altered accounts printed
    // under them. An account counts in every group whose normalized code begins its own, so one
    // under 1.1 is added to both 1 and 1.1.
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
    // The map iterates in order of normalized account, which gives the lines a stable order from
    // run to run.
    for (const auto &[normalized, a] : ledger) lines.push_back(a);
    writeFile(result.trialBalanceFile, trialBalanceCsv(lines));
    writeFile(result.mapFile, "# Contas das listas sem coluna de conta e colunas do balancete da demonstração\n" +
                                  mapFileText(result.settings));
    return result;
}

}  // namespace conferencia::cli
