#include "demo_context.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace conferencia::server::demo {

namespace {

const char *const kUsers[] = {"ANA.SOUZA", "JOAO.PEREIRA", "MARIA.CONCEICAO", "JOSE.ARAUJO", "INTEGRACAO"};

}  // namespace

DemoCalendar::DemoCalendar(std::chrono::sys_days today, int first, int latestSecondsToday)
    : today_(today), first_(first), latestSecondsToday_(latestSecondsToday) {
    for (int offset = first; offset <= 400; ++offset) {
        std::chrono::year_month_day day{today + std::chrono::days(offset)};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        texts_.emplace_back(text);
    }
}

const std::string &DemoCalendar::date(int offset) const {
    if (offset < first_ || offset - first_ >= static_cast<int>(texts_.size()))
        throw std::out_of_range("demo date offset out of range");
    return texts_[static_cast<size_t>(offset - first_)];
}

std::string DemoCalendar::createdAt(int offset, int secondsOfDay) const {
    if (offset < 0) return dateTime(offset, secondsOfDay);
    return dateTime(0, std::min(secondsOfDay, latestSecondsToday_));
}

int DemoCalendar::monthEnd(int offset) const {
    const std::chrono::year_month_day ymd{day(offset)};
    const std::chrono::sys_days last{ymd.year() / ymd.month() / std::chrono::last};
    return static_cast<int>((last - today_).count());
}

std::vector<int> DemoCalendar::monthEndsBefore(int count) const {
    std::vector<int> ends;
    auto dayOfMonth = [&](int offset) {
        return static_cast<int>(static_cast<unsigned>(std::chrono::year_month_day{day(offset)}.day()));
    };
    int end = -dayOfMonth(0);
    for (int i = 0; i < count; ++i) {
        ends.insert(ends.begin(), end);
        end -= dayOfMonth(end);
    }
    return ends;
}

std::string DemoCalendar::dateTime(int offset, int secondsOfDay) const {
    std::string text = date(offset);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", secondsOfDay / 3600 % 24, secondsOfDay / 60 % 60,
                  secondsOfDay % 60);
    return text.replace(11, 8, time);
}

int DemoContext::pickCompany() {
    double r = rng.unit(), sum = 0;
    for (const auto &company : companies) {
        sum += company.share;
        if (r < sum) return company.code;
    }
    return companies.front().code;
}

namespace {

int firstCalendarDay(int years) { return -(365 * years + 400); }

// The month-ends before today, and the faults' days spread over them.
FaultPlan faultPlan(const std::vector<int> &monthEnds) {
    FaultPlan plan;
    plan.lastDay = monthEnds.back();
    // Month-ends 1, 3, 5, 7 and 9 (from 0, oldest first) are the last without each fault.
    for (int k = 0; k < kFaultKinds; ++k)
        plan.fromDay[static_cast<size_t>(k)] = monthEnds[static_cast<size_t>(1 + 2 * k)] + 5;
    return plan;
}

}  // namespace

DemoContext::DemoContext(sqlite3 *database, uint64_t seed, std::chrono::sys_days today, int64_t rowScale, int years,
                         int latestSecondsToday)
    : db(database),
      rng(seed),
      historyDays(365 * years),
      calendar(today, firstCalendarDay(years), latestSecondsToday),
      scale(rowScale),
      monthEnds(calendar.monthEndsBefore(kMonthEnds)),
      ledger(monthEnds),
      faultPlan(demo::faultPlan(monthEnds)) {}

EventTime DemoContext::orderedEventTime(double inPeriodShare, int64_t position, int64_t count) const {
    // The quantile of the middle of the item's slot, over the history before
    // the default period and then over the period itself.
    const double u = (static_cast<double>(position) + 0.5) / static_cast<double>(std::max<int64_t>(count, 1));
    const double earlierShare = 1.0 - inPeriodShare;
    const bool inPeriod = u >= earlierShare;
    const int first = inPeriod ? -kDefaultPeriodDays : -(historyDays - 1);
    const int days = inPeriod ? kDefaultPeriodDays + 1 : historyDays - 1 - kDefaultPeriodDays;
    const double x = inPeriod ? (u - earlierShare) / inPeriodShare * days : u / earlierShare * days;
    const int whole = std::clamp(static_cast<int>(x), 0, days - 1);
    const double partOfDay = std::clamp(x - whole, 0.0, 1.0);
    return {first + whole, 8 * 3600 + static_cast<int>(partOfDay * 10 * 3600)};
}

int64_t DemoContext::pickCustomer() {
    if (rng.chance(0.003)) return customerCount + 1000 + rng.between(1, 99);
    return rng.between(1, customerCount);
}

std::string DemoContext::pickUser() { return kUsers[rng.between(0, std::size(kUsers) - 1)]; }

ReceivableWriter::ReceivableWriter(DemoContext &ctx)
    : ctx_(ctx),
      insertTitle_(ctx.db,
                   "INSERT INTO NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ORIGEM,"
                   " ID_ESPECIE_COBRANCA, CODIGO_EMPENHO, NUMERO_TITULO, CODIGO_CLIENTE, DATA_EMISSAO,"
                   " DATA_VENCIMENTO, VALOR, DATA_BAIXA, DATA_CRIACAO, USUARIO_CRIACAO)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
      insertReceipt_(ctx.db,
                     "INSERT INTO NORVA_FIN__RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
                     " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_RECEBIDO, VALOR_JUROS, VALOR_DESCONTO,"
                     " VALOR_LIQUIDO, DATA_CRIACAO, USUARIO_CRIACAO)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)") {}

void ReceivableWriter::title(const ReceivableTitle &t) {
    const auto &cal = ctx_.calendar;
    insertTitle_.bind(1, t.seq)
        .bind(2, t.company)
        .bind(3, t.origin)
        .bind(4, t.especie)
        .bind(5, t.account)
        .bind(6, t.number)
        .bind(7, t.customer)
        .bind(8, cal.date(t.issueDay))
        .bind(9, cal.date(t.dueDay))
        .bind(10, money(t.cents))
        .bind(12, cal.createdAt(t.issueDay, t.createdSeconds ? *t.createdSeconds : ctx_.workingSeconds()))
        .bind(13, ctx_.pickUser());
    if (t.settledDay) insertTitle_.bind(11, cal.date(*t.settledDay));
    insertTitle_.run();
    postIssue(t);
}

// The online posting takes a title of a registered customer, with an
// origin and an account of the chart, and a billing title (of an origin
// other than D) with a registered collection kind; any other stays out of
// the books, as it stays out of the lists.
void ReceivableWriter::postIssue(const ReceivableTitle &t) {
    lastSeq_ = t.seq;
    lastCompany_ = t.company;
    lastAccount_ = t.account;
    lastNumber_ = t.number;
    lastMayCarryFault_ = t.mayCarryFault;
    lastPosted_ = t.company == 1 && t.customer <= ctx_.customerCount && (t.origin == "D" || t.especie != 99) &&
                  !t.origin.empty() && ctx_.inChart(t.account);
    if (!lastPosted_) return;
    const bool openToday = !t.settledDay || *t.settledDay > 0;
    const auto &receivables = ctx_.receivableAccounts;
    const bool billing =
        t.mayCarryFault && std::find(receivables.begin(), receivables.end(), t.account) != receivables.end();
    if (billing && openToday && ctx_.faultPlan.wants(FaultKind::MissingPosting, t.issueDay)) {
        ctx_.plant(FaultKind::MissingPosting, t.issueDay, t.account, t.cents, "lancamento_faltando", 1,
                   "falta o lançamento da emissão do título " + t.number);
        return;
    }
    if (billing && openToday && t.account != receivables.front() &&
        ctx_.faultPlan.wants(FaultKind::WrongAccount, t.issueDay)) {
        const std::string description = "título " + t.number + " lançado na conta " + receivables.front() +
                                        " em vez de " + t.account;
        ctx_.plant(FaultKind::WrongAccount, t.issueDay, t.account, t.cents, "conta_errada", 1, description);
        ctx_.plant(FaultKind::WrongAccount, t.issueDay, receivables.front(), -t.cents, "conta_errada", 1, description);
        ctx_.ledger.post(posting::receivableIssued(t.issueDay, receivables.front(), t.cents));
        return;
    }
    ctx_.ledger.post(posting::receivableIssued(t.issueDay, t.account, t.cents));
}

int64_t ReceivableWriter::receipt(const Receipt &r) {
    int64_t id = ctx_.nextReceipt++;
    insertReceipt_.bind(1, id)
        .bind(2, r.titleSeq)
        .bind(3, r.bankMovement)
        .bind(4, ctx_.calendar.date(r.day))
        .bind(5, money(r.cents))
        .bind(6, money(r.interestCents))
        .bind(7, money(r.discountCents))
        .bind(8, money(r.cents + r.interestCents - r.discountCents))
        .bind(9, ctx_.calendar.createdAt(r.day, ctx_.workingSeconds()))
        .bind(10, ctx_.pickUser())
        .run();
    if (r.titleSeq != lastSeq_) throw std::logic_error("a demo receipt of a title other than the last one");
    if (!lastPosted_) return id;
    const auto &receivables = ctx_.receivableAccounts;
    const bool billing = std::find(receivables.begin(), receivables.end(), lastAccount_) != receivables.end();
    if (lastMayCarryFault_ && r.creditAccount.empty() && billing &&
        ctx_.faultPlan.wants(FaultKind::SettlementNotPosted, r.day)) {
        ctx_.plant(FaultKind::SettlementNotPosted, r.day, lastAccount_, -r.cents, "baixa_sem_lancamento", 1,
                   "recebimento do título " + lastNumber_ + " baixado no financeiro e não lançado");
        return id;
    }
    ctx_.ledger.post(
        posting::receivableReceived(r.day, lastAccount_, r.cents, r.interestCents, r.discountCents, r.creditAccount));
    return id;
}

}  // namespace conferencia::server::demo
