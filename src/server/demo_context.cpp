#include "demo_context.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace conferencia::server::demo {

namespace {

const char *const kUsers[] = {"ANA.SOUZA", "JOAO.PEREIRA", "MARIA.CONCEICAO", "JOSE.ARAUJO", "INTEGRACAO"};

}  // namespace

DemoCalendar::DemoCalendar(std::chrono::sys_days today) {
    for (int offset = kFirst; offset <= 400; ++offset) {
        std::chrono::year_month_day day{today + std::chrono::days(offset)};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        texts_.emplace_back(text);
    }
}

const std::string &DemoCalendar::date(int offset) const {
    if (offset < kFirst || offset - kFirst >= static_cast<int>(texts_.size()))
        throw std::out_of_range("demo date offset out of range");
    return texts_[static_cast<size_t>(offset - kFirst)];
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

EventTime DemoContext::orderedEventTime(double inPeriodShare, int64_t position, int64_t count) {
    // The quantile of the middle of the item's slot, over the year before the
    // default period and then over the period itself.
    const double u = (static_cast<double>(position) + 0.5) / static_cast<double>(std::max<int64_t>(count, 1));
    const double earlierShare = 1.0 - inPeriodShare;
    const bool inPeriod = u >= earlierShare;
    const int first = inPeriod ? -kDefaultPeriodDays : -364;
    const int days = inPeriod ? kDefaultPeriodDays + 1 : 364 - kDefaultPeriodDays;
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
        .bind(12, cal.dateTime(t.issueDay, t.createdSeconds ? *t.createdSeconds : ctx_.workingSeconds()))
        .bind(13, ctx_.pickUser());
    if (t.settledDay) insertTitle_.bind(11, cal.date(*t.settledDay));
    insertTitle_.run();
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
        .bind(9, ctx_.calendar.dateTime(r.day, ctx_.workingSeconds()))
        .bind(10, ctx_.pickUser())
        .run();
    return id;
}

}  // namespace conferencia::server::demo
