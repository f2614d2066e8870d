// Bank credits of the demo: customer advances (type A) and unidentified
// credits (types I and V), identified by title receipts, pre-dated cheques
// and returns, before and after the base date, some reversed. Credits
// received before the default period are mostly settled by the base date;
// a few stay open for months. Each event is posted to company 1's books.
//
// Their amounts are whole quarters of a real so that a credit identified in
// parts adds up exactly to its value in binary floating point too.

#include <algorithm>
#include <cstdio>
#include <string>

#include "demo_context.h"

namespace conferencia::server::demo {

namespace {

class CreditWriter {
public:
    CreditWriter(DemoContext &ctx, ReceivableWriter &receivables)
        : ctx_(ctx),
          receivables_(receivables),
          movement_(ctx.db,
                    "INSERT INTO NORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,"
                    " DATA, TIPO, DOCUMENTO, HISTORICO, VALOR, DATA_CRIACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
          credit_(ctx.db,
                  "INSERT INTO NORVA_FIN__CREDITO_INDEFINIDO (ID_CREDITO_INDEFINIDO, SEQUENCIAL_MOVIMENTO_BANCARIO,"
                  " TIPO, CODIGO_CLIENTE, VALOR, DATA_IDENTIFICACAO, USUARIO_IDENTIFICACAO, DATA_ESTORNO,"
                  " USUARIO_ESTORNO, DATA_DEVOLUCAO, DATA_CRIACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
          identified_(ctx.db,
                      "INSERT INTO NORVA_FIN__CREDITO_IDENTIFICADO (ID_CREDITO_IDENTIFICADO, ID_CREDITO_INDEFINIDO,"
                      " ID_RECEBIMENTO_TITULO) VALUES (?1, ?2, ?3)"),
          returned_(ctx.db,
                    "INSERT INTO NORVA_FIN__CREDITO_IDENTIFICADO_DEVOLUCAO (ID_CREDITO_IDENTIFICADO_DEVOLUCAO,"
                    " ID_CREDITO_INDEFINIDO, SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_CRIACAO) VALUES (?1, ?2, ?3, ?4)"),
          cheque_(ctx.db,
                  "INSERT INTO NORVA_FIN__MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, SEQUENCIAL_MOVIMENTO_BANCARIO,"
                  " NUMERO_CHEQUE, DATA, VALOR_LIQUIDO, DATA_CRIACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)") {}

    struct Credit {
        int64_t id = 0;
        int company = 0;
        int64_t account = 0;
        int64_t movement = 0;
        char type = 'A';
        int day = 0;
        int64_t cents = 0;
        std::optional<int64_t> customer;
        std::optional<int> identifiedDay, reversedDay, returnDay;
    };

    int64_t movement(int64_t account, int day, char type, int64_t cents, const std::string &history) {
        int64_t seq = ctx_.nextBankMovement++;
        char document[24];
        std::snprintf(document, sizeof document, "%s%06lld", type == 'C' ? "DEP" : "DEV", static_cast<long long>(seq));
        movement_.bind(1, seq).bind(2, account).bind(3, ctx_.calendar.date(day)).bind(4, std::string(1, type));
        movement_.bind(5, document).bind(6, history).bind(7, money(cents));
        movement_.bind(8, ctx_.calendar.createdAt(day, ctx_.workingSeconds())).run();
        return seq;
    }

    // A receipt on the credit's bank movement, of a title created for it.
    void receipt(const Credit &c, int day, int64_t cents, bool linkAsIdentified) {
        ReceivableTitle t;
        t.seq = ctx_.nextTitleReceivable++;
        t.company = c.company;
        t.origin = "F";
        t.especie = 5;
        t.account = ctx_.receivableAccounts.front();
        char number[24];
        std::snprintf(number, sizeof number, "A%07lld/1", static_cast<long long>(t.seq));
        t.number = number;
        t.customer = c.customer.value_or(1);
        int latest = std::min(day, c.day) - 5, earliest = latest - 35;
        if (day > 0) {
            // Settled after the base date, so open on it: issued within the default period.
            latest = c.day;
            earliest = std::max(latest - 35, -kDefaultPeriodDays);
        }
        t.issueDay = static_cast<int>(ctx_.rng.between(earliest, latest));
        t.dueDay = t.issueDay + 30;
        t.cents = cents;
        t.settledDay = day;
        receivables_.title(t);
        Receipt r{t.seq, c.movement, day, cents};
        r.creditAccount = creditAccount(c);
        int64_t receiptId = receivables_.receipt(r);
        if (linkAsIdentified) identified_.bind(1, nextIdentified_++).bind(2, c.id).bind(3, receiptId).run();
    }

    void cheque(const Credit &c, int day, int64_t cents) {
        int64_t id = nextCheque_++;
        cheque_.bind(1, id).bind(2, c.movement).bind(3, std::to_string(850000 + id)).bind(4, ctx_.calendar.date(day));
        cheque_.bind(5, money(cents)).bind(6, ctx_.calendar.createdAt(day, ctx_.workingSeconds())).run();
        ctx_.post(c.company, posting::creditByCheque(day, creditAccount(c), cents));
    }

    void giveBack(const Credit &c, int day, int64_t cents) {
        int64_t debit = movement(c.account, day, 'D', cents, "Devolução de crédito ao depositante");
        returned_.bind(1, nextReturn_++).bind(2, c.id).bind(3, debit);
        returned_.bind(4, ctx_.calendar.createdAt(day, ctx_.workingSeconds())).run();
        ctx_.post(c.company, posting::creditGivenBack(day, creditAccount(c), cents));
    }

    static std::string_view creditAccount(const Credit &c) {
        return c.type == 'A' ? ledger_accounts::kAdvances : ledger_accounts::kUnidentified;
    }

    // The credit as received, and what reverses or returns it in full.
    void post(const Credit &c) {
        JournalEntry received = posting::creditReceived(c.day, creditAccount(c), c.cents);
        if (c.type == 'A' && c.company == 1 && ctx_.faultPlan.wants(FaultKind::RoundingCent, c.day)) {
            // One cent more on both sides of the entry: it still balances.
            received.lines[0].cents += 1;
            received.lines[1].cents -= 1;
            char document[24];
            std::snprintf(document, sizeof document, "DEP%06lld", static_cast<long long>(c.movement));
            ctx_.plant(FaultKind::RoundingCent, c.day, ledger_accounts::kAdvances, -1, "centavo_arredondamento", 6,
                       std::string("um centavo a mais no adiantamento ") + document);
        }
        ctx_.post(c.company, received);
        if (c.reversedDay) ctx_.post(c.company, posting::creditGivenBack(*c.reversedDay, creditAccount(c), c.cents));
        if (c.returnDay) ctx_.post(c.company, posting::creditGivenBack(*c.returnDay, creditAccount(c), c.cents));
    }

    void write(const Credit &c) {
        const auto &cal = ctx_.calendar;
        credit_.bind(1, c.id).bind(2, c.movement).bind(3, std::string(1, c.type)).bind(4, c.customer);
        credit_.bind(5, money(c.cents)).bind(11, cal.createdAt(c.day, ctx_.workingSeconds()));
        if (c.identifiedDay) credit_.bind(6, cal.date(*c.identifiedDay)).bind(7, ctx_.pickUser());
        if (c.reversedDay) credit_.bind(8, cal.date(*c.reversedDay)).bind(9, ctx_.pickUser());
        if (c.returnDay) credit_.bind(10, cal.date(*c.returnDay));
        credit_.run();
    }

private:
    DemoContext &ctx_;
    ReceivableWriter &receivables_;
    SqliteStatement movement_, credit_, identified_, returned_, cheque_;
    int64_t nextIdentified_ = 1, nextReturn_ = 1, nextCheque_ = 1;
};

// A part of a credit's value, whole quarters of a real.
int64_t partOf(DemoRandom &rng, int64_t cents) { return cents / 25 * rng.between(20, 60) / 100 * 25; }

// A day from `from` to the base date, most of them within a few weeks.
int soonAfter(DemoRandom &rng, int from) {
    if (rng.chance(0.8)) return std::min(0, from + static_cast<int>(rng.between(0, 45)));
    return static_cast<int>(rng.between(from, 0));
}

// A credit's reversal falls in the month it was received, as a bank
// reversal does: the lists leave a reversed credit out whatever the base date.
int reversalDay(const DemoContext &ctx, DemoRandom &rng, int from) {
    return static_cast<int>(rng.between(from, std::min(0, ctx.calendar.monthEnd(from))));
}

void advance(const DemoContext &ctx, CreditWriter &w, DemoRandom &rng, CreditWriter::Credit &c) {
    auto dayFrom = [&](int from) { return soonAfter(rng, from); };
    if (!recent(c.day)) {
        // Received before the default period: mostly identified in full by
        // the base date or reversed; some still open months later.
        double r = rng.unit();
        if (r < 0.45) {
            int day = dayFrom(c.day);
            w.receipt(c, day, c.cents, false);
            c.identifiedDay = day;
        } else if (r < 0.72) {
            // Identified in full by receipts, not yet marked: listed with balance 0.
            int64_t first = partOf(rng, c.cents);
            w.receipt(c, dayFrom(c.day), first, false);
            w.receipt(c, dayFrom(c.day), c.cents - first, false);
        } else if (r < 0.82) {
            c.reversedDay = reversalDay(ctx, rng, c.day);
        } else if (r < 0.92) {
            // Not yet applied: listed with its whole value.
        } else {
            w.receipt(c, dayFrom(c.day), partOf(rng, c.cents), false);
        }
        return;
    }
    double r = rng.unit();
    if (r < 0.35) {
        // Neither identified nor reversed: listed with its whole value.
    } else if (r < 0.50) {
        w.receipt(c, dayFrom(c.day), partOf(rng, c.cents), false);
    } else if (r < 0.60) {
        // Identified in full by receipts, not yet marked: listed with balance 0.
        int64_t first = partOf(rng, c.cents);
        w.receipt(c, dayFrom(c.day), first, false);
        w.receipt(c, dayFrom(c.day), c.cents - first, false);
    } else if (r < 0.70) {
        int day = dayFrom(c.day);
        w.receipt(c, day, c.cents, false);
        c.identifiedDay = day;
    } else if (r < 0.80) {
        int day = static_cast<int>(rng.between(1, 5));
        w.receipt(c, day, c.cents, false);
        c.identifiedDay = day;
    } else if (r < 0.85) {
        c.reversedDay = reversalDay(ctx, rng, c.day);
    } else if (r < 0.95) {
        // The list counts an advance's cheques from the day of the credit.
        w.cheque(c, c.day, partOf(rng, c.cents));
    } else {
        w.giveBack(c, dayFrom(c.day), partOf(rng, c.cents));
    }
}

void unidentified(const DemoContext &ctx, CreditWriter &w, DemoRandom &rng, CreditWriter::Credit &c) {
    auto dayFrom = [&](int from) { return soonAfter(rng, from); };
    auto identifyInFull = [&] {
        int64_t first = partOf(rng, c.cents);
        w.receipt(c, dayFrom(c.day), first, true);
        w.receipt(c, dayFrom(c.day), c.cents - first, true);
    };
    double r = rng.unit();
    if (!recent(c.day)) {
        // Received before the default period: mostly identified in full or
        // reversed; some not identified for months.
        if (r < 0.55) identifyInFull();
        else if (r < 0.75) c.reversedDay = reversalDay(ctx, rng, c.day);
        else if (r < 0.90) {
            // Nothing identifies it yet.
        } else {
            w.receipt(c, dayFrom(c.day), partOf(rng, c.cents), true);
        }
        return;
    }
    if (r < 0.30) {
        // Nothing identifies it: listed with its whole value.
    } else if (r < 0.45) {
        identifyInFull();
    } else if (r < 0.55) {
        w.receipt(c, static_cast<int>(rng.between(1, 5)), c.cents, true);
    } else if (r < 0.70) {
        w.receipt(c, dayFrom(c.day), partOf(rng, c.cents), true);
    } else if (r < 0.80) {
        w.cheque(c, dayFrom(c.day), partOf(rng, c.cents));
    } else if (r < 0.90) {
        w.giveBack(c, dayFrom(c.day), partOf(rng, c.cents));
    } else {
        c.reversedDay = reversalDay(ctx, rng, c.day);
    }
}

void wrongDeposit(DemoRandom &rng, CreditWriter::Credit &c) {
    double r = rng.unit();
    if (!recent(c.day)) {
        // Received before the default period: mostly returned, now and then still waiting.
        if (r < 0.85) c.returnDay = std::min(-1, c.day + static_cast<int>(rng.between(1, 40)));
        return;
    }
    if (r < 0.5) return;                                  // not returned yet: listed in full
    if (r < 0.8 && c.day < 0) c.returnDay = static_cast<int>(rng.between(c.day, -1));  // returned: balance 0
    else c.returnDay = static_cast<int>(rng.between(1, 10));  // returned after the base date
}

}  // namespace

void writeCredits(DemoContext &ctx, ReceivableWriter &receivables) {
    CreditWriter writer(ctx, receivables);
    auto &rng = ctx.rng;
    const int64_t count = std::max<int64_t>(120, ctx.scale / 100);
    for (int64_t id = 1; id <= count; ++id) {
        CreditWriter::Credit c;
        c.id = id;
        c.company = rng.chance(0.6) ? 1 : ctx.pickCompany();
        const auto &accounts = ctx.bankAccountsByCompany[c.company];
        c.account = accounts[static_cast<size_t>(rng.between(0, static_cast<int64_t>(accounts.size()) - 1))];
        c.day = rng.chance(0.7) ? -static_cast<int>(rng.between(0, 30))
                                : -static_cast<int>(rng.between(31, ctx.historyDays - 1));
        double r = rng.unit();
        c.type = r < 0.4 ? 'A' : r < 0.8 ? 'I' : 'V';
        c.cents = rng.between(400, 200000) * 25;
        if (c.type == 'A') c.customer = ctx.pickExistingCustomer();  // an advance is always a customer's
        c.movement = writer.movement(c.account, c.day, 'C', c.cents,
                                     c.type == 'A' ? "Adiantamento de cliente" : "Crédito não identificado");
        if (c.type == 'A') advance(ctx, writer, rng, c);
        else if (c.type == 'I') unidentified(ctx, writer, rng, c);
        else wrongDeposit(rng, c);
        writer.write(c);
        writer.post(c);
    }
}

}  // namespace conferencia::server::demo
