// Returns of the demo: sales-return bulletins with their items, orders,
// entry invoices and refunds; purchase returns with their outgoing invoices
// and the receivable titles that refund them.

#include <algorithm>
#include <cstdio>
#include <string>

#include "demo_context.h"

namespace conferencia::server::demo {

namespace {

// KG has to stay first: writeSalesReturns assigns it on its own and draws the other units from
// indexes 1 to 3.
const char *const kUnits[] = {"KG", "UN", "CX", "SC"};

// Items are held in memory because their total is needed for the entry invoice, the discount and
// the refund before the item rows themselves are written.
struct BulletinItem {
    int64_t product;
    std::optional<std::string> unit;
    int64_t quantity;
    int64_t weightGrams;
    int64_t unitPriceCents;
};

// The foreign currency's rate, 5.25 reais. Prices, ICMS-ST and accessory
// expenses of its bulletins are multiples of 21 cents (525 = 21 x 25), so
// that what the rate divides comes out in whole cents (21 / 5.25 = 4 cents).
constexpr double kForeignRate = 5.25;
// The same rate as a whole number, for integer arithmetic in cents; it has to change together with
// kForeignRate and the step below.
constexpr int64_t kForeignRateCents = 525;
constexpr int64_t kForeignStepCents = 21;

// Rounds a foreign amount down to a multiple of 21 cents and leaves others alone: 500 becomes 23 x
// 21 = 483, and anything below 21 becomes 0.
int64_t convertible(int64_t cents, bool foreign) {
    return foreign ? cents / kForeignStepCents * kForeignStepCents : cents;
}

// Value of an item in cents as the server counts it: weight for KG or no
// unit, quantity otherwise. Whole quantities, weights in whole kilograms and
// prices in cents keep the amount exact.
int64_t itemCents(const BulletinItem &item) {
    // With 12000 grams, a quantity of 3 and a price of 250 cents, a KG item is worth 12 x 250 =
    // 3000 cents and a CX item 3 x 250 = 750.
    bool byWeight = !item.unit || *item.unit == "KG";
    return (byWeight ? item.weightGrams / 1000 : item.quantity) * item.unitPriceCents;
}

}  // namespace

void writeSalesReturns(DemoContext &ctx) {
    auto &rng = ctx.rng;
    const auto &cal = ctx.calendar;
    SqliteStatement bulletin(ctx.db,
                             "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA,"
                             " CODIGO_CLIENTE, DATA, OPERACAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA,"
                             " TAXA_CAMBIO, VALOR_ADICIONAL, VALOR_DESCONTO)"
                             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    SqliteStatement item(ctx.db,
                         "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
                         " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO,"
                         " VALOR_UNITARIO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    SqliteStatement refund(ctx.db,
                           "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV_RESSARC (ID_RESSARCIMENTO,"
                           " ID_BOLETIM_OCORRENCIA_DEV, DATA, VALOR) VALUES (?1, ?2, ?3, ?4)");
    SqliteStatement order(ctx.db,
                          "INSERT INTO NORVA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_PEDIDO,"
                          " DATA_FATURAMENTO) VALUES (?1, ?2, ?3, ?4, ?5)");
    SqliteStatement entry(ctx.db,
                          "INSERT INTO NORVA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
                          " SERIE, DATA_ENTRADA, VALOR_TOTAL) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    SqliteStatement entryItem(ctx.db,
                              "INSERT INTO NORVA_MAT__ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                              " SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_TOTAL, VALOR_ICMS_ST, DESPESAS_ACESSORIAS)"
                              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const int64_t count = std::max<int64_t>(80, ctx.scale / 100);
    int64_t itemId = 1, refundId = 1, entryItemId = 1;
    for (int64_t id = 1; id <= count; ++id) {
        int company = rng.chance(0.6) ? 1 : ctx.pickCompany();
        int day = ctx.orderedEventTime(0.6, id - 1, count).day;  // keys follow the dates
        int64_t customer = rng.chance(0.02) ? ctx.customerCount + 3000 : rng.between(1, ctx.customerCount);

        // A bulletin in a foreign currency now and then: its rate divides the amounts.
        double rateShape = rng.unit();
        std::optional<double> rate;
        if (rateShape < 0.05) rate = kForeignRate;
        else if (rateShape < 0.15) rate = 1.0;
        const bool foreign = rate && *rate != 1.0;

        // Items: a few bulletins have none, or only products that do not exist.
        std::vector<BulletinItem> items;
        double shape = rng.unit();
        int itemCount = shape < 0.03 ? 0 : static_cast<int>(rng.between(1, 4));
        bool missingProducts = shape >= 0.03 && shape < 0.06;
        for (int i = 0; i < itemCount; ++i) {
            BulletinItem it;
            it.product = missingProducts ? ctx.productCount + 100 + i : rng.between(1, ctx.productCount);
            double u = rng.unit();
            if (u < 0.5) it.unit = "KG";
            else if (u < 0.9) it.unit = kUnits[rng.between(1, 3)];
            it.quantity = rng.between(1, 40);
            it.weightGrams = rng.between(5, 900) * 1000;
            it.unitPriceCents = foreign ? kForeignStepCents * rng.between(8, 430) : rng.between(150, 9000);
            items.push_back(it);
        }
        int64_t itemsCents = 0;
        for (const auto &it : items) itemsCents += itemCents(it);
        // What the server counts of the items: their value in the bulletin's currency.
        const int64_t itemsInCurrencyCents = foreign ? itemsCents * 100 / kForeignRateCents : itemsCents;

        std::optional<int64_t> orderSeq, entrySeq, entryNumber;
        if (rng.chance(0.85)) {
            orderSeq = 700000 + id;
            int invoiced = day - static_cast<int>(rng.between(5, 60));
            order.bind(1, *orderSeq).bind(2, company).bind(3, customer).bind(4, cal.date(invoiced - 2));
            order.bind(5, cal.date(invoiced)).run();
        }
        if (rng.chance(0.8)) {
            entrySeq = 300000 + id;
            entryNumber = 40000 + id;
            entry.bind(1, *entrySeq).bind(2, company).bind(3, *entryNumber).bind(4, "1");
            entry.bind(5, cal.date(day + static_cast<int>(rng.between(0, 3)))).bind(6, money(itemsCents)).run();
            for (int i = 0, n = static_cast<int>(rng.between(1, 3)); i < n; ++i) {
                entryItem.bind(1, entryItemId++).bind(2, *entrySeq).bind(3, rng.between(1, ctx.productCount));
                entryItem.bind(4, rng.between(1, 40)).bind(5, money(itemsCents / n));
                if (rng.chance(0.5)) entryItem.bind(6, money(convertible(itemsCents / n / 20, foreign)));
                if (rng.chance(0.5)) entryItem.bind(7, money(convertible(rng.between(0, 5000), foreign)));
                entryItem.run();
            }
        }
        std::optional<int64_t> additional, discount;
        if (rng.chance(0.3)) additional = rng.between(10'00, 500'00);
        if (rng.chance(0.2)) discount = itemsCents / 20;

        bulletin.bind(1, id).bind(2, company).bind(3, customer).bind(4, cal.date(day));
        bulletin.bind(5, rng.chance(0.4) ? "I" : "P").bind(6, orderSeq).bind(7, entrySeq).bind(8, entryNumber);
        bulletin.bind(9, rate);
        if (additional) bulletin.bind(10, money(*additional));
        if (discount) bulletin.bind(11, money(*discount));
        bulletin.run();
        for (const auto &it : items) {
            item.bind(1, itemId++).bind(2, id).bind(3, it.product).bind(4, it.unit.value_or(std::string()));
            item.bind(5, it.quantity).bind(6, static_cast<double>(it.weightGrams) / 1000.0);
            item.bind(7, money(it.unitPriceCents)).run();
        }

        // Refunds: a quarter are refunded in full (balance 0), a third in part;
        // most of those of before the default period in full. A refund is
        // dated with its bulletin: the bulletin's balance counts every refund
        // whatever the base date.
        int64_t balance = itemsInCurrencyCents + additional.value_or(0) - discount.value_or(0);
        double r = rng.unit();
        int64_t refunded = 0;
        if (r < 0.25 || (!recent(day) && r < 0.90)) refunded = balance;
        else if (r < 0.60) refunded = balance * rng.between(10, 60) / 100;
        if (refunded > 0) {
            refund.bind(1, refundId++).bind(2, id).bind(3, cal.date(day));
            refund.bind(4, money(refunded)).run();
        }
        // Posted once it names a registered customer and products of the catalogue.
        if (company == 1 && customer <= ctx.customerCount && !items.empty() && !missingProducts) {
            ctx.ledger.post(posting::salesReturnOwed(day, balance));
            if (refunded > 0) ctx.ledger.post(posting::salesReturnRefunded(day, refunded));
        }
    }
}

void writePurchaseReturns(DemoContext &ctx, ReceivableWriter &writer) {
    auto &rng = ctx.rng;
    const auto &cal = ctx.calendar;
    SqliteStatement invoice(ctx.db,
                            "INSERT INTO NORVA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA_SAIDA,"
                            " SERIE, DATA_EMISSAO, VALOR_TOTAL, SITUACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    SqliteStatement note(ctx.db,
                         "INSERT INTO NORVA_MAT__NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA,"
                         " NUMERO_NOTA_SAIDA, SERIE, DATA_EMISSAO, CODIGO_FORNECEDOR, CODIGO_MOTIVO_DEVOLUCAO_COMPRA,"
                         " DEVOLUCAO_FINANCEIRA_DEFAULT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    SqliteStatement link(ctx.db,
                         "INSERT INTO NORVA_FIN__RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO,"
                         " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (?1, ?2, ?3)");
    const int64_t count = std::max<int64_t>(60, ctx.scale / 200);
    int64_t linkId = 1;
    for (int64_t seq = 1; seq <= count; ++seq) {
        int company = rng.chance(0.6) ? 1 : ctx.pickCompany();
        int day = ctx.orderedEventTime(0.6, seq - 1, count).day;  // keys follow the dates
        int64_t number = 20000 + seq;
        int64_t cents = rng.between(200'00, 30'000'00);
        invoice.bind(1, seq).bind(2, company).bind(3, number).bind(4, "1").bind(5, cal.date(day));
        if (!rng.chance(0.05)) invoice.bind(6, money(cents));
        invoice.bind(7, rng.chance(0.9) ? "I" : "C").run();

        double treatment = rng.unit();
        const char *code = treatment < 0.6 ? "R" : treatment < 0.8 ? "A" : treatment < 0.9 ? "C" : treatment < 0.95 ? "N" : "X";
        double reason = rng.unit();
        int64_t supplier = rng.chance(0.01) ? ctx.supplierCount + 700 : rng.between(1, ctx.supplierCount);
        note.bind(1, seq).bind(2, seq).bind(3, number).bind(4, "1").bind(5, cal.date(std::min(0, day + 1)));
        note.bind(6, supplier).bind(8, code);
        if (reason < 0.8) note.bind(7, rng.between(1, 5));
        else if (reason < 0.9) note.bind(7, 99);  // a reason that does not exist
        note.run();

        if (std::string(code) != "R") continue;
        double r = rng.unit();
        int titles = r < 0.15 ? 0 : r < 0.85 ? 1 : 2;
        for (int i = 1; i <= titles; ++i) {
            ReceivableTitle t;
            t.seq = ctx.nextTitleReceivable++;
            t.company = company;
            t.origin = "R";
            t.especie = 1;
            t.account = ctx.otherReceivableAccounts[3];
            char text[32];
            std::snprintf(text, sizeof text, "R%07lld/%d", static_cast<long long>(number), i);
            t.number = text;
            t.customer = rng.between(1, ctx.customerCount);
            // Issued with the invoice, which dates the list of purchase returns.
            t.issueDay = day;
            t.dueDay = t.issueDay + 30;
            t.cents = cents / titles;
            double state = rng.unit();
            // The list of purchase returns and that of receivables both hold
            // these titles: one of a past month is settled within it, so
            // that no month-end's trial balance has one open.
            if (state < 0.3 || day <= ctx.monthEnds.back()) {
                t.settledDay = static_cast<int>(rng.between(t.issueDay, std::min(0, ctx.calendar.monthEnd(day))));
                writer.title(t);
                writer.receipt({t.seq, std::nullopt, *t.settledDay, t.cents});
            } else {
                writer.title(t);
                if (state < 0.6) writer.receipt({t.seq, std::nullopt, static_cast<int>(rng.between(t.issueDay, 0)), t.cents / 2});
            }
            link.bind(1, linkId++).bind(2, t.seq).bind(3, seq).run();
        }
    }
}

}  // namespace conferencia::server::demo
