// Bank credits of the demo: customer advances (type A) and unidentified
// credits (types I and V), identified by title receipts, pre-dated cheques
// and returns, before and after the base date, some reversed. Credits
// received before the default period are settled by the base date.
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
        movement_.bind(8, ctx_.calendar.dateTime(day, ctx_.workingSeconds())).run();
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
        int64_t receiptId = receivables_.receipt({t.seq, c.movement, day, cents});
        if (linkAsIdentified) identified_.bind(1, nextIdentified_++).bind(2, c.id).bind(3, receiptId).run();
    }

    void cheque(const Credit &c, int day, int64_t cents) {
        int64_t id = nextCheque_++;
        cheque_.bind(1, id).bind(2, c.movement).bind(3, std::to_string(850000 + id)).bind(4, ctx_.calendar.date(day));
        cheque_.bind(5, money(cents)).bind(6, ctx_.calendar.dateTime(day, ctx_.workingSeconds())).run();
    }

    void giveBack(const Credit &c, int day, int64_t cents) {
        int64_t debit = movement(c.account, day, 'D', cents, "Devolução de crédito ao depositante");
        returned_.bind(1, nextReturn_++).bind(2, c.id).bind(3, debit);
        returned_.bind(4, ctx_.calendar.dateTime(day, ctx_.workingSeconds())).run();
    }

    void write(const Credit &c) {
        const auto &cal = ctx_.calendar;
        credit_.bind(1, c.id).bind(2, c.movement).bind(3, std::string(1, c.type)).bind(4, c.customer);
        credit_.bind(5, money(c.cents)).bind(11, cal.dateTime(c.day, ctx_.workingSeconds()));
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

void advance(CreditWriter &w, DemoRandom &rng, CreditWriter::Credit &c) {
    auto dayFrom = [&](int from) { return static_cast<int>(rng.between(from, 0)); };
    if (!mayStayOpen(c.day)) {
        // Received before the default period: identified in full by the base date, or reversed.
        double r = rng.unit();
        if (r < 0.5) {
            int day = dayFrom(c.day);
            w.receipt(c, day, c.cents, false);
            c.identifiedDay = day;
        } else if (r < 0.8) {
            // Identified in full by receipts, not yet marked: listed with balance 0.
            int64_t first = partOf(rng, c.cents);
            w.receipt(c, dayFrom(c.day), first, false);
            w.receipt(c, dayFrom(c.day), c.cents - first, false);
        } else {
            c.reversedDay = dayFrom(c.day);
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
        c.reversedDay = dayFrom(c.day);
    } else if (r < 0.95) {
        w.cheque(c, dayFrom(c.day), partOf(rng, c.cents));
    } else {
        w.giveBack(c, dayFrom(c.day), partOf(rng, c.cents));
    }
}

void unidentified(CreditWriter &w, DemoRandom &rng, CreditWriter::Credit &c) {
    auto dayFrom = [&](int from) { return static_cast<int>(rng.between(from, 0)); };
    auto identifyInFull = [&] {
        int64_t first = partOf(rng, c.cents);
        w.receipt(c, dayFrom(c.day), first, true);
        w.receipt(c, dayFrom(c.day), c.cents - first, true);
    };
    double r = rng.unit();
    if (!mayStayOpen(c.day)) {
        // Received before the default period: identified in full by the base date, or reversed.
        if (r < 0.6) identifyInFull();
        else c.reversedDay = dayFrom(c.day);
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
        c.reversedDay = dayFrom(c.day);
    }
}

void wrongDeposit(DemoRandom &rng, CreditWriter::Credit &c) {
    double r = rng.unit();
    if (!mayStayOpen(c.day)) r = 0.5;                     // received before the default period: returned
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
        c.day = rng.chance(0.7) ? -static_cast<int>(rng.between(0, 30)) : -static_cast<int>(rng.between(31, 90));
        double r = rng.unit();
        c.type = r < 0.4 ? 'A' : r < 0.8 ? 'I' : 'V';
        c.cents = rng.between(400, 200000) * 25;
        if (c.type == 'A') c.customer = ctx.pickExistingCustomer();  // an advance is always a customer's
        c.movement = writer.movement(c.account, c.day, 'C', c.cents,
                                     c.type == 'A' ? "Adiantamento de cliente" : "Crédito não identificado");
        if (c.type == 'A') advance(writer, rng, c);
        else if (c.type == 'I') unidentified(writer, rng, c);
        else wrongDeposit(rng, c);
        writer.write(c);
    }
}

}  // namespace conferencia::server::demo
