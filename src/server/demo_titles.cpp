// Receivable and payable titles of the demo, in every state relative to the
// base date: open, settled before, on and after it, partly received or paid.
// Titles issued before the default period are mostly settled; the rest is
// the aged tail an ERP's books carry.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_context.h"

namespace conferencia::server::demo {

namespace {

const int kDueTerms[] = {0, 14, 28, 30, 45, 60, 90};

std::string titleNumber(char prefix, int64_t document, int installment) {
    char text[32];
    std::snprintf(text, sizeof text, "%c%07lld/%d", prefix, static_cast<long long>(document), installment);
    return text;
}

// How a title's value is settled: each part is (day, cents) of one receipt or payment.
struct Settlement {
    std::vector<std::pair<int, int64_t>> parts;
    std::optional<int> settledDay;
};

// `halves`: every part is half the value or all of it, so that a title
// apportioned over several accounts splits each payment to the cent.
Settlement settle(DemoRandom &rng, int issueDay, int dueDay, int64_t cents, bool halves) {
    Settlement s;
    auto dayUpTo = [&](int last) { return static_cast<int>(rng.between(std::min(issueDay, last), last)); };
    auto part = [&] { return halves ? cents / 2 : cents * rng.between(30, 70) / 100; };
    if (!recent(issueDay)) {
        // Issued before the default period: mostly settled around the due
        // date; a tail stays open at the base date, overdue for months or
        // years, disputed, partly received, or settled only after it.
        auto paidDay = [&] { return std::clamp(dueDay + static_cast<int>(rng.between(-10, 45)), issueDay, -1); };
        double r = rng.unit();
        if (r < 0.80) {                            // settled before the base date
            s.settledDay = paidDay();
            s.parts.push_back({*s.settledDay, cents});
        } else if (r < 0.86) {                     // in two receipts, the second months later
            const int firstDay = paidDay();
            s.settledDay = std::min(-1, firstDay + static_cast<int>(rng.between(15, 150)));
            s.parts.push_back({firstDay, cents / 2});
            s.parts.push_back({*s.settledDay, cents - cents / 2});
        } else if (r < 0.88) {                     // settled on the base date
            s.settledDay = 0;
            s.parts.push_back({0, cents});
        } else if (r < 0.91) {                     // settled late, after the base date
            s.settledDay = static_cast<int>(rng.between(1, 10));
            s.parts.push_back({*s.settledDay, cents});
        } else if (r < 0.95) {                     // partly received, the rest still open
            s.parts.push_back({paidDay(), part()});
        }                                          // else: nothing received, still open
        return s;
    }
    double r = rng.unit();
    if (r < 0.40) return s;                        // open
    if (r < 0.65 && issueDay < 0) {                // settled before the base date
        int day = dayUpTo(-1);
        s.parts.push_back({day, cents});
        s.settledDay = day;
    } else if (r < 0.70) {                         // settled on the base date
        s.parts.push_back({0, cents});
        s.settledDay = 0;
    } else if (r < 0.75) {                         // settled after the base date
        int day = static_cast<int>(rng.between(1, 10));
        s.parts.push_back({day, cents});
        s.settledDay = day;
    } else if (r < 0.95) {                         // partly received up to the base date
        s.parts.push_back({dayUpTo(0), part()});
    } else {                                       // half before, the rest on or after the base date
        int64_t first = cents / 2;
        int last = static_cast<int>(rng.between(0, 5));
        s.parts.push_back({dayUpTo(0), first});
        s.parts.push_back({last, cents - first});
        s.settledDay = last;
    }
    return s;
}

std::string pickOrigin(DemoRandom &rng) {
    double r = rng.unit();
    if (r < 0.70) return "F";
    if (r < 0.85) return "D";
    if (r < 0.95) return "M";
    if (r < 0.98) return "C";
    return {};  // a title without origin shows on neither receivable tab
}

}  // namespace

void writeReceivableTitles(DemoContext &ctx, ReceivableWriter &writer) {
    auto &rng = ctx.rng;
    int64_t document = 100000;
    const int64_t firstSeq = ctx.nextTitleReceivable;
    while (ctx.nextTitleReceivable <= ctx.scale) {
        ReceivableTitle t;
        t.company = ctx.pickCompany();
        t.origin = pickOrigin(rng);
        // Created in key order. A quarter of the titles fall in the default
        // period, so that both receivable tabs have rows at the smallest scale too.
        EventTime created = ctx.orderedEventTime(0.25, ctx.nextTitleReceivable - firstSeq,
                                                          ctx.scale - firstSeq + 1);
        t.issueDay = created.day;
        t.createdSeconds = created.seconds;
        t.customer = ctx.pickCustomer();
        t.mayCarryFault = true;
        t.especie = rng.chance(0.005) ? 99 : rng.between(1, 6);
        bool other = t.origin == "D";
        const auto &accounts = other ? ctx.otherReceivableAccounts : ctx.receivableAccounts;
        t.account = accounts[static_cast<size_t>(rng.between(0, static_cast<int64_t>(accounts.size()) - 1))];
        int installments = static_cast<int>(rng.between(1, 3));
        ++document;
        for (int i = 1; i <= installments && ctx.nextTitleReceivable <= ctx.scale; ++i) {
            t.seq = ctx.nextTitleReceivable++;
            t.number = titleNumber(other ? 'D' : 'F', document, i);
            t.dueDay = t.issueDay + kDueTerms[rng.between(0, std::size(kDueTerms) - 1)] * i;
            t.cents = rng.between(50'00, 25'000'00);
            Settlement s = settle(rng, t.issueDay, t.dueDay, t.cents, false);
            t.settledDay = s.settledDay;
            writer.title(t);
            for (const auto &[day, cents] : s.parts) {
                Receipt r{t.seq, std::nullopt, day, cents};
                if (day > t.dueDay) r.interestCents = cents / 100;
                else if (rng.chance(0.2)) r.discountCents = cents / 50;
                writer.receipt(r);
            }
        }
    }
}

void writePayableTitles(DemoContext &ctx) {
    auto &rng = ctx.rng;
    SqliteStatement title(ctx.db,
                          "INSERT INTO NORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, ORIGEM,"
                          " NUMERO_TITULO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DATA_BAIXA,"
                          " DATA_CRIACAO, USUARIO_CRIACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    SqliteStatement line(ctx.db,
                         "INSERT INTO NORVA_FIN__CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,"
                         " CODIGO_EMPENHO, VALOR) VALUES (?1, ?2, ?3, ?4)");
    SqliteStatement payment(ctx.db,
                            "INSERT INTO NORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
                            " DATA, VALOR_PAGO, VALOR_JUROS, VALOR_DESCONTO, VALOR_LIQUIDO, DATA_CRIACAO,"
                            " USUARIO_CRIACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const auto &cal = ctx.calendar;
    const int64_t count = std::max<int64_t>(250, ctx.scale / 4);
    const char *const origins[] = {"E", "E", "E", "M", "I"};
    int64_t lineId = 1, paymentId = 1;
    for (int64_t seq = 1; seq <= count; ++seq) {
        // Created in key order; as many in the default period as receivables,
        // where they may stay open.
        EventTime created = ctx.orderedEventTime(0.25, seq - 1, count);
        int issueDay = created.day;
        int64_t cents = rng.between(100'00, 50'000'00);
        int64_t supplier = rng.chance(0.003) ? ctx.supplierCount + 500 : rng.between(1, ctx.supplierCount);
        // Apportioned over one to three accounts; a title over several has
        // even cents on every line, so that half of it is whole cents on each.
        const int lines = rng.chance(0.6) ? 1 : static_cast<int>(rng.between(2, 3));
        if (lines > 1) cents -= cents % 2;
        const int dueDay = issueDay + kDueTerms[rng.between(0, std::size(kDueTerms) - 1)];
        Settlement s = settle(rng, issueDay, dueDay, cents, lines > 1);
        const int company = ctx.pickCompany();
        title.bind(1, seq).bind(2, company).bind(3, origins[rng.between(0, 4)]);
        title.bind(4, titleNumber('P', 500000 + seq, 1)).bind(5, supplier).bind(6, cal.date(issueDay));
        title.bind(7, cal.date(dueDay));
        title.bind(8, money(cents)).bind(10, cal.createdAt(issueDay, created.seconds)).bind(11, ctx.pickUser());
        if (s.settledDay) title.bind(9, cal.date(*s.settledDay));
        title.run();

        // Apportionment: lines on accounts of the chart that add up to the
        // title's value to the cent.
        std::vector<std::pair<std::string_view, int64_t>> apportioned;
        int64_t left = cents;
        for (int i = 1; i <= lines; ++i) {
            int64_t part = i == lines ? left : left * rng.between(30, 60) / 100;
            if (lines > 1) part -= part % 2;
            left -= part;
            const auto &account =
                ctx.expenseAccounts[static_cast<size_t>(rng.between(0, static_cast<int64_t>(ctx.expenseAccounts.size()) - 1))];
            line.bind(1, lineId++).bind(2, seq).bind(3, account).bind(4, money(part)).run();
            apportioned.emplace_back(account, part);
        }
        // A supplier that is not registered keeps the title out of the books, as out of the list.
        const bool posted = company == 1 && supplier <= ctx.supplierCount;
        if (posted) {
            JournalEntry issue = posting::payableIssued(issueDay, apportioned);
            const bool openToday = !s.settledDay || *s.settledDay > 0;
            if (lines == 1 && openToday && ctx.faultPlan.wants(FaultKind::ReversedSign, issueDay)) {
                for (Posting &p : issue.lines) p.cents = -p.cents;
                ctx.plant(FaultKind::ReversedSign, issueDay, std::string(apportioned.front().first), 2 * cents,
                          "sinal_invertido", 4,
                          "título " + titleNumber('P', 500000 + seq, 1) + " lançado a débito em vez de a crédito");
            }
            ctx.ledger.post(issue);
        }
        for (const auto &[day, paid] : s.parts) {
            int64_t interest = day > issueDay + 30 ? paid / 100 : 0;
            payment.bind(1, paymentId++).bind(2, seq).bind(3, cal.date(day)).bind(4, money(paid));
            payment.bind(5, money(interest)).bind(6, 0.0).bind(7, money(paid + interest));
            payment.bind(8, cal.createdAt(day, ctx.workingSeconds())).bind(9, ctx.pickUser()).run();
            if (posted) ctx.ledger.post(posting::payablePaid(day, apportioned, cents, paid, interest));
        }
    }
}

}  // namespace conferencia::server::demo
