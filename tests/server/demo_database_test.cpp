// The demo generator: deterministic, with rows for company 1 in the default
// period wherever the consultation reads, an aged tail before it, and books
// of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

#include "server/demo_database.h"
#include "server/server_schema.h"
#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

using namespace std::chrono;

const sys_days kToday = sys_days{2024y / March / 15};
constexpr const char *kFirstDay = "'2024-02-14 00:00:00'";
constexpr const char *kBaseDay = "'2024-03-15 00:00:00'";
constexpr const char *kLastMonthEnd = "'2024-02-29 00:00:00'";

DemoOptions smallDemo(uint64_t seed) {
    DemoOptions options;
    options.seed = seed;
    options.scale = 2000;
    options.today = kToday;
    options.rolePassword = "papel'secreto";
    options.users = {{"demo", "demo;senha"}};
    options.timeZoneOffsetMinutes = -180;
    options.secondsPassedToday = 10 * 3600;
    return options;
}

// A digest of every row of every shared table the SQL can name.
size_t contentDigest(const std::filesystem::path &file) {
    TestConnection conn(file);
    size_t digest = 0;
    for (const auto &table : serverTables()) {
        // Tables that are not shared, or that SQL cannot name, stay out of the digest.
        if (table.scope != TableScope::Shared || !table.visibleToSql) continue;
        std::string name = physicalName(table.schema, table.name);
        auto rows = conn.text("SELECT group_concat(quote(x), ';') FROM (SELECT json_array(*) AS x FROM " + name +
                              " ORDER BY rowid)");
        // The table name is hashed with its rows, so an empty table still counts and the same rows
        // under another name give another digest. Without rows group_concat yields NULL, which
        // value_or turns into empty text. Multiplying by 31 makes the order of the tables matter.
        // The values of std::hash are only comparable within one run of the program, so a digest
        // must not be stored as an expected constant.
        digest = digest * 31 + std::hash<std::string>{}(name + rows.value_or(""));
    }
    return digest;
}

TEST(DemoDatabaseDeterminismTest, SameSeedGivesTheSameRowsAnotherSeedOthers) {
    TempFile a("demo-a"), b("demo-b"), c("demo-c");
    createDemoDatabase(a.path(), smallDemo(7));
    createDemoDatabase(b.path(), smallDemo(7));
    createDemoDatabase(c.path(), smallDemo(8));
    EXPECT_EQ(contentDigest(a.path()), contentDigest(b.path()));
    // This also guards the check above: a digest that came out the same for every database would
    // pass there and fail here.
    EXPECT_NE(contentDigest(a.path()), contentDigest(c.path()));
    // A finished run must leave nothing behind under the target's name with .partial added.
    EXPECT_FALSE(std::filesystem::exists(a.path().string() + ".partial"));
}

TEST(DemoDatabaseOptionsTest, RefusesMissingRolePasswordAndTinyScale) {
    TempFile file("demo-bad");
    DemoOptions options = smallDemo(1);
    options.rolePassword.clear();
    EXPECT_THROW(createDemoDatabase(file.path(), options), std::invalid_argument);
    options = smallDemo(1);
    options.scale = kMinimumDemoScale - 1;
    EXPECT_THROW(createDemoDatabase(file.path(), options), std::invalid_argument);
    for (const int years : {0, kMaximumDemoYears + 1}) {
        options = smallDemo(1);
        options.years = years;
        EXPECT_THROW(createDemoDatabase(file.path(), options), std::invalid_argument) << years;
    }
    EXPECT_FALSE(std::filesystem::exists(file.path()));
}

class DemoDatabaseContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        file = new TempFile("demo-content");
        books = new DemoBooks(createDemoDatabase(file->path(), smallDemo(1)));
    }
    static void TearDownTestSuite() {
        delete file;
        file = nullptr;
        delete books;
        books = nullptr;
    }

    // Replaces {P0} (first day of the period), {B} (base date, also the last
    // day) and {ABERTO_R}/{ABERTO_P}(x) markers by literals and templates.
    static std::string fill(std::string sql, const TestConnection &conn) {
        auto replace = [&](const std::string &marker, const std::string &text) {
            for (size_t pos; (pos = sql.find(marker)) != std::string::npos;) sql.replace(pos, marker.size(), text);
        };
        replace("{P0}", kFirstDay);
        replace("{ME}", kLastMonthEnd);
        replace("{B}", kBaseDay);
        replace("{ABERTO_R}",
                "(" + expandTemplate(conn.server().function("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO")->sqlTemplate,
                                     {"t.SEQUENCIAL_TITULO_RECEBER", kBaseDay}) + ")");
        replace("{SALDO_BO}",
                "(" + expandTemplate(conn.server().function("NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO")->sqlTemplate,
                                     {"b.ID_BOLETIM_OCORRENCIA_DEV", "'D'"}) + ")");
        return sql;
    }

    static TempFile *file;
    static DemoBooks *books;
};

TempFile *DemoDatabaseContentTest::file = nullptr;
DemoBooks *DemoDatabaseContentTest::books = nullptr;

// One thing the demo must contain: the name identifies the case in a failure report, and the query
// must count at least one row.
struct CoverageCase {
    const char *name;
    const char *countSql;
};

// Stands for {TR} and ends inside the WHERE clause, so a case goes on with AND. The join leaves
// out titles whose customer does not exist. It still contains {P0} and {B}, which are filled in
// later, and it supplies the alias t that {OPEN} and {ABERTO_R} rely on.
const char *const kTitleR =
    " FROM NORVA_FIN__TITULO_RECEBER t JOIN NORVA_FIN__CLIENTE c ON c.CODIGO_CLIENTE = t.CODIGO_CLIENTE"
    " WHERE t.CODIGO_EMPRESA = 1 AND t.DATA_EMISSAO BETWEEN {P0} AND {B} ";
// Stands for {OPEN}: not settled by the end of the base date. A title settled on 2024-03-15 is
// closed because the comparison is strict, while one settled on 2024-03-16 still counts as open.
// The payables case uses it too, as its titles also have the alias t.
const char *const kOpen = " AND (t.DATA_BAIXA IS NULL OR t.DATA_BAIXA > {B}) ";

// Each query must give more than zero. A partly received title of 100.00 needs an open amount from
// 0.01 to 99.99, so neither an untouched title nor a fully received one qualifies. The pattern
// '*[^ -~]*' finds a character outside the range from space to tilde, such as an accented letter.
// The last case checks an absence and therefore turns its count round: with no such table 1 - 0
// gives 1 and passes, with one table 1 - 1 gives 0 and fails.
const CoverageCase kCoverage[] = {
    {"CompaniesWithAccentedNames", "SELECT count(*) FROM NORVA_FIS__EMPRESA WHERE RAZAO_SOCIAL GLOB '*[^ -~]*'"},
    {"Tab1OpenBillingTitles", "SELECT count(*) {TR} AND t.ORIGEM <> 'D' {OPEN} AND EXISTS (SELECT 1 FROM"
                              " NORVA_FIN__ESPECIE_COBRANCA e WHERE e.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA)"},
    {"Tab1SettledAfterTheBaseDate", "SELECT count(*) {TR} AND t.ORIGEM <> 'D' AND t.DATA_BAIXA > {B}"},
    {"Tab1PartlyReceived", "SELECT count(*) {TR} AND t.ORIGEM <> 'D' {OPEN} AND {ABERTO_R} BETWEEN 0.01 AND t.VALOR - 0.01"},
    {"SettledOnTheBaseDate", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_BAIXA = {B}"},
    {"SettledBeforeTheBaseDate", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_BAIXA < {B}"},
    {"Tab2OpenOtherReceivables", "SELECT count(*) {TR} AND t.ORIGEM = 'D' {OPEN} AND EXISTS (SELECT 1 FROM"
                                 " NORVA_FIS__CONTA_CONTABIL a WHERE a.CONTA = t.CODIGO_EMPENHO)"},
    {"OtherReceivableWithoutAccount", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.ORIGEM = 'D' AND"
                                      " NOT EXISTS (SELECT 1 FROM NORVA_FIS__CONTA_CONTABIL a WHERE a.CONTA = t.CODIGO_EMPENHO)"},
    {"Tab4PayablesWithLines", "SELECT count(*) FROM NORVA_FIN__TITULO_PAGAR t JOIN NORVA_FIN__CUSTO_TITULO_PAGAR l"
                              " ON l.SEQUENCIAL_TITULO_PAGAR = t.SEQUENCIAL_TITULO_PAGAR WHERE t.CODIGO_EMPRESA = 1"
                              " AND t.DATA_EMISSAO BETWEEN {P0} AND {B} {OPEN}"},
    {"LinesWhoseAccountHasNoGroup", "SELECT count(*) FROM NORVA_FIN__CUSTO_TITULO_PAGAR l JOIN NORVA_FIS__CONTA_CONTABIL a"
                                    " ON a.CONTA = l.CODIGO_EMPENHO WHERE NOT EXISTS (SELECT 1 FROM NORVA_GER__GRUPO_EMPENHO g"
                                    " WHERE g.CODIGO_GRUPO_EMPENHO = a.CODIGO_GRUPO_EMPENHO)"},
    {"Tab3BulletinsWithBalance", "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV b WHERE b.CODIGO_EMPRESA = 1"
                                 " AND b.DATA BETWEEN {P0} AND {B} AND {SALDO_BO} > 0 AND EXISTS (SELECT 1 FROM"
                                 " NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM i JOIN NORVA_VEN__PRODUTO p ON"
                                 " p.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO WHERE i.ID_BOLETIM_OCORRENCIA_DEV ="
                                 " b.ID_BOLETIM_OCORRENCIA_DEV) AND EXISTS (SELECT 1 FROM NORVA_FIN__CLIENTE c WHERE"
                                 " c.CODIGO_CLIENTE = b.CODIGO_CLIENTE)"},
    {"Tab3BulletinsFullyRefunded", "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV b WHERE {SALDO_BO} = 0"
                                   " AND EXISTS (SELECT 1 FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM i WHERE"
                                   " i.ID_BOLETIM_OCORRENCIA_DEV = b.ID_BOLETIM_OCORRENCIA_DEV)"},
    {"Tab3ItemsInKg", "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM WHERE CODIGO_UNIDADE_MEDIDA = 'KG'"},
    {"Tab3ItemsInOtherUnits", "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM WHERE CODIGO_UNIDADE_MEDIDA <> 'KG'"},
    {"Tab3ItemsWithoutUnit", "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM WHERE CODIGO_UNIDADE_MEDIDA IS NULL"},
    {"Tab3EntryInvoicesWithTaxes", "SELECT count(*) FROM NORVA_MAT__ITEM_ENTRADA WHERE VALOR_ICMS_ST > 0"},
    {"Tab5ReturnsWithRelatedTitle",
     "SELECT count(*) FROM NORVA_MAT__NOTA_SAIDA n JOIN NORVA_MAT__NOTA_DEVOLUCAO d ON d.SEQUENCIAL_NOTA_SAIDA ="
     " n.SEQUENCIAL_NOTA_SAIDA JOIN NORVA_MAT__FORNECEDOR f ON f.CODIGO_FORNECEDOR = d.CODIGO_FORNECEDOR JOIN"
     " NORVA_MAT__V_DEVOLUCAO_FINANCEIRA_DEFAULT v ON v.CODIGO = d.DEVOLUCAO_FINANCEIRA_DEFAULT JOIN"
     " NORVA_FIN__RELACIONAMENTO_TITULO_RECEBER r ON r.SEQUENCIAL_NOTA_SAIDA = n.SEQUENCIAL_NOTA_SAIDA"
     " WHERE n.CODIGO_EMPRESA = 1 AND n.DATA_EMISSAO BETWEEN {P0} AND {B} AND n.SITUACAO = 'I'"},
    {"Tab5ReturnsWithoutRelatedTitle",
     "SELECT count(*) FROM NORVA_MAT__NOTA_SAIDA n JOIN NORVA_MAT__NOTA_DEVOLUCAO d ON d.SEQUENCIAL_NOTA_SAIDA ="
     " n.SEQUENCIAL_NOTA_SAIDA JOIN NORVA_MAT__V_DEVOLUCAO_FINANCEIRA_DEFAULT v ON v.CODIGO = d.DEVOLUCAO_FINANCEIRA_DEFAULT"
     " WHERE n.CODIGO_EMPRESA = 1 AND n.DATA_EMISSAO BETWEEN {P0} AND {B} AND n.SITUACAO = 'I' AND NOT EXISTS"
     " (SELECT 1 FROM NORVA_FIN__RELACIONAMENTO_TITULO_RECEBER r WHERE r.SEQUENCIAL_NOTA_SAIDA = n.SEQUENCIAL_NOTA_SAIDA)"},
    {"Tab6OpenAdvances", "SELECT count(*) {CR} AND i.TIPO = 'A' AND ((i.DATA_IDENTIFICACAO IS NULL AND"
                         " i.USUARIO_ESTORNO IS NULL) OR i.DATA_IDENTIFICACAO > {B})"},
    {"Tab6AdvancesWithReceipts", "SELECT count(*) {CR} AND i.TIPO = 'A' AND EXISTS (SELECT 1 FROM"
                                 " NORVA_FIN__RECEBIMENTO_TITULO r WHERE r.SEQUENCIAL_MOVIMENTO_BANCARIO ="
                                 " m.SEQUENCIAL_MOVIMENTO_BANCARIO AND r.DATA <= {B})"},
    {"Tab7CreditsIdentifiedByReceipts", "SELECT count(*) {CR} AND i.TIPO = 'I' AND EXISTS (SELECT 1 FROM"
                                        " NORVA_FIN__CREDITO_IDENTIFICADO ci WHERE ci.ID_CREDITO_INDEFINIDO = i.ID_CREDITO_INDEFINIDO)"},
    {"Tab7CreditsWithCheques", "SELECT count(*) {CR} AND i.TIPO = 'I' AND EXISTS (SELECT 1 FROM"
                               " NORVA_FIN__MOVIMENTO_CHEQUE_PRE h WHERE h.SEQUENCIAL_MOVIMENTO_BANCARIO = m.SEQUENCIAL_MOVIMENTO_BANCARIO)"},
    {"Tab7CreditsWithReturns", "SELECT count(*) FROM NORVA_FIN__CREDITO_IDENTIFICADO_DEVOLUCAO d JOIN"
                               " NORVA_FIN__MOVIMENTO_BANCARIO x ON x.SEQUENCIAL_MOVIMENTO_BANCARIO = d.SEQUENCIAL_MOVIMENTO_BANCARIO"},
    {"Tab7CreditsUntouched", "SELECT count(*) {CR} AND i.TIPO = 'I' AND i.USUARIO_ESTORNO IS NULL AND NOT EXISTS"
                             " (SELECT 1 FROM NORVA_FIN__CREDITO_IDENTIFICADO ci WHERE ci.ID_CREDITO_INDEFINIDO = i.ID_CREDITO_INDEFINIDO)"},
    {"Tab7WrongDepositsNotReturned", "SELECT count(*) {CR} AND i.TIPO = 'V' AND (i.DATA_DEVOLUCAO IS NULL OR"
                                     " i.DATA_DEVOLUCAO >= {B})"},
    {"SessionTablesAreNotInTheFile", "SELECT 1 - count(*) FROM sqlite_master WHERE name = 'NORVA__NORVA_SESSION'"},
};

TEST_F(DemoDatabaseContentTest, EveryReadTableHasRowsForCompanyOneInTheDefaultPeriod) {
    TestConnection conn(file->path());
    // Stands for {CR}. The company is tested on the bank account, reached from the credit through
    // its bank movement, and the period is tested on the movement's date. The joins are inner
    // ones, so a credit lacking its movement, account or agency is not counted.
    const std::string credits =
        " FROM NORVA_FIN__CREDITO_INDEFINIDO i JOIN NORVA_FIN__MOVIMENTO_BANCARIO m ON m.SEQUENCIAL_MOVIMENTO_BANCARIO ="
        " i.SEQUENCIAL_MOVIMENTO_BANCARIO JOIN NORVA_FIN__CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE ="
        " m.SEQUENCIAL_CONTA_CORRENTE JOIN NORVA_FIN__AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA"
        " WHERE cc.CODIGO_EMPRESA = 1 AND m.DATA BETWEEN {P0} AND {B}";
    for (const auto &c : kCoverage) {
        SCOPED_TRACE(c.name);
        std::string sql = c.countSql;
        // These fragments go in before fill() runs because they contain {P0} and {B} themselves;
        // in the other order those markers would be left in the SQL. Only the first pair spells
        // out its type, and the other braces take theirs from it.
        for (auto [marker, text] : {std::pair<std::string, std::string>{"{TR}", kTitleR}, {"{OPEN}", kOpen},
                                    {"{CR}", credits}})
            for (size_t pos; (pos = sql.find(marker)) != std::string::npos;) sql.replace(pos, marker.size(), text);
        auto count = conn.number(fill(sql, conn));
        // Without a number there is nothing to dereference below, so this ends the test at once. A
        // count of zero only records a failure, and the remaining cases still run.
        ASSERT_TRUE(count);
        EXPECT_GT(*count, 0) << sql;
    }
}

// What the demo never holds: every payable reaches accounts of the chart,
// every advance is a customer's, what the exchange rate divides comes out in
// whole cents; the purchase returns' titles (on two lists) are settled
// within their month, refunds of sales returns and reversals of credits fall
// where the lists count them whatever the base date; no row is created after
// the demo's moment.
// How far an amount is from whole cents, in cents.
std::string offWholeCents(const std::string &amount) {
    // The amount is an SQL expression, put in parentheses because it is multiplied as a whole. For
    // 10 / 4 the result is |250 - 250| = 0; for 10 / 3 it is |333.33 - 333|, about 0.33. Callers
    // compare with 1e-6 rather than zero to allow for rounding in floating-point division.
    return "abs((" + amount + ") * 100 - round((" + amount + ") * 100))";
}

// The opposite of CoverageCase: the query counts offending rows and must give zero. The text is a
// std::string because one case is put together from calls to offWholeCents().
struct NeverCase {
    const char *name;
    std::string countSql;
};

const NeverCase kNever[] = {
    {"PayablesWithoutLines", "SELECT count(*) FROM NORVA_FIN__TITULO_PAGAR t WHERE NOT EXISTS (SELECT 1 FROM"
                             " NORVA_FIN__CUSTO_TITULO_PAGAR l WHERE l.SEQUENCIAL_TITULO_PAGAR = t.SEQUENCIAL_TITULO_PAGAR)"},
    {"LinesWithoutAccount", "SELECT count(*) FROM NORVA_FIN__CUSTO_TITULO_PAGAR l WHERE NOT EXISTS (SELECT 1 FROM"
                            " NORVA_FIS__CONTA_CONTABIL a WHERE a.CONTA = l.CODIGO_EMPENHO)"},
    {"LinesNotAddingUpToTheTitle", "SELECT count(*) FROM NORVA_FIN__TITULO_PAGAR t WHERE abs(t.VALOR - (SELECT"
                                   " sum(l.VALOR) FROM NORVA_FIN__CUSTO_TITULO_PAGAR l WHERE l.SEQUENCIAL_TITULO_PAGAR ="
                                   " t.SEQUENCIAL_TITULO_PAGAR)) >= 0.005"},
    {"AdvancesOfNoCustomer", "SELECT count(*) FROM NORVA_FIN__CREDITO_INDEFINIDO i WHERE i.TIPO = 'A' AND NOT EXISTS"
                             " (SELECT 1 FROM NORVA_FIN__CLIENTE c WHERE c.CODIGO_CLIENTE = i.CODIGO_CLIENTE)"},
    {"PurchaseReturnTitlesOfAnEarlierMonthOpenAtItsEnd",
     "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.ORIGEM = 'R' AND t.DATA_EMISSAO <= {ME}"
     " AND (t.DATA_BAIXA IS NULL OR t.DATA_BAIXA > datetime(t.DATA_EMISSAO, 'start of month', '+1 month', '-1 day'))"},
    {"RefundsOfSalesReturnsOnAnotherDay",
     "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_RESSARC r JOIN NORVA_VEN__BOLETIM_OCORRENCIA_DEV b ON"
     " b.ID_BOLETIM_OCORRENCIA_DEV = r.ID_BOLETIM_OCORRENCIA_DEV WHERE r.DATA <> b.DATA"},
    {"CreditsReversedInALaterMonth",
     "SELECT count(*) FROM NORVA_FIN__CREDITO_INDEFINIDO i JOIN NORVA_FIN__MOVIMENTO_BANCARIO m ON"
     " m.SEQUENCIAL_MOVIMENTO_BANCARIO = i.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE i.DATA_ESTORNO IS NOT NULL AND"
     " strftime('%Y-%m', i.DATA_ESTORNO) <> strftime('%Y-%m', m.DATA)"},
    {"RowsCreatedAfterTheDemosMoment",
     "SELECT (SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"
     " + (SELECT count(*) FROM NORVA_FIN__RECEBIMENTO_TITULO WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"
     " + (SELECT count(*) FROM NORVA_FIN__TITULO_PAGAR WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"
     " + (SELECT count(*) FROM NORVA_FIN__PAGAMENTO_TITULO WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"
     " + (SELECT count(*) FROM NORVA_FIN__MOVIMENTO_BANCARIO WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"
     " + (SELECT count(*) FROM NORVA_FIN__CREDITO_INDEFINIDO WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"
     " + (SELECT count(*) FROM NORVA_FIN__MOVIMENTO_CHEQUE_PRE WHERE DATA_CRIACAO > '2024-03-15 10:00:00')"},
    {"ConvertedAmountsInFractionsOfACent",
     "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV b JOIN NORVA_MAT__ITEM_ENTRADA e ON"
     " e.SEQUENCIAL_NOTA_ENTRADA = b.SEQUENCIAL_NOTA_ENTRADA JOIN NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM i ON"
     " i.ID_BOLETIM_OCORRENCIA_DEV = b.ID_BOLETIM_OCORRENCIA_DEV WHERE b.TAXA_CAMBIO > 0 AND (" +
         offWholeCents("coalesce(e.VALOR_ICMS_ST, 0) / b.TAXA_CAMBIO") + " > 1e-6 OR " +
         offWholeCents("coalesce(e.DESPESAS_ACESSORIAS, 0) / b.TAXA_CAMBIO") + " > 1e-6 OR " +
         offWholeCents("i.VALOR_UNITARIO / b.TAXA_CAMBIO") + " > 1e-6)"},
};

TEST_F(DemoDatabaseContentTest, EveryAmountReachesAnAccountAndNothingIsCreatedLater) {
    TestConnection conn(file->path());
    for (const auto &c : kNever) {
        SCOPED_TRACE(c.name);
        const std::string &sql = c.countSql;
        auto count = conn.number(fill(sql, conn));
        ASSERT_TRUE(count) << sql;
        EXPECT_EQ(*count, 0.0) << sql;
    }
}

// The aged tail an ERP's books carry at a month-end: items open at the base
// date that were issued (or received) months and years before, and items
// of before the default period settled only after the base date.
const NeverCase kTail[] = {
    {"ReceivablesOpenPast90Days", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_EMISSAO <"
                                  " datetime({B}, '-90 days') AND (t.DATA_BAIXA IS NULL OR t.DATA_BAIXA > {B})"},
    {"ReceivablesOpenPastAYear", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_EMISSAO <"
                                 " datetime({B}, '-365 days') AND (t.DATA_BAIXA IS NULL OR t.DATA_BAIXA > {B})"},
    {"OldReceivablesPartlyReceived", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_EMISSAO < {P0}"
                                     " AND t.DATA_BAIXA IS NULL AND {ABERTO_R} BETWEEN 0.01 AND t.VALOR - 0.01"},
    {"OldReceivablesSettledAfterTheBase", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_EMISSAO <"
                                          " {P0} AND t.DATA_BAIXA > {B}"},
    {"PayablesOpenPast90Days", "SELECT count(*) FROM NORVA_FIN__TITULO_PAGAR t WHERE t.DATA_EMISSAO <"
                               " datetime({B}, '-90 days') AND (t.DATA_BAIXA IS NULL OR t.DATA_BAIXA > {B})"},
    {"AdvancesOpenForMonths",
     "SELECT count(*) FROM NORVA_FIN__CREDITO_INDEFINIDO i JOIN NORVA_FIN__MOVIMENTO_BANCARIO m ON"
     " m.SEQUENCIAL_MOVIMENTO_BANCARIO = i.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE i.TIPO = 'A' AND m.DATA <"
     " datetime({B}, '-60 days') AND i.USUARIO_ESTORNO IS NULL AND i.DATA_IDENTIFICACAO IS NULL AND"
     " coalesce((SELECT sum(r.VALOR_LIQUIDO) FROM NORVA_FIN__RECEBIMENTO_TITULO r WHERE"
     " r.SEQUENCIAL_MOVIMENTO_BANCARIO = m.SEQUENCIAL_MOVIMENTO_BANCARIO AND r.DATA <= {B}), 0) < i.VALOR"},
    {"UnidentifiedCreditsOpenForMonths",
     "SELECT count(*) FROM NORVA_FIN__CREDITO_INDEFINIDO i JOIN NORVA_FIN__MOVIMENTO_BANCARIO m ON"
     " m.SEQUENCIAL_MOVIMENTO_BANCARIO = i.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE i.TIPO = 'I' AND m.DATA <"
     " datetime({B}, '-60 days') AND i.USUARIO_ESTORNO IS NULL AND NOT EXISTS (SELECT 1 FROM"
     " NORVA_FIN__CREDITO_IDENTIFICADO ci WHERE ci.ID_CREDITO_INDEFINIDO = i.ID_CREDITO_INDEFINIDO)"},
    {"OldBulletinsWithBalance", "SELECT count(*) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV b WHERE b.DATA < {P0}"
                                " AND {SALDO_BO} > 0"},
    {"ReceivablesIssuedTwoYearsBefore", "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_EMISSAO <"
                                        " datetime({B}, '-730 days')"},
};

TEST_F(DemoDatabaseContentTest, HoldsAnAgedTailOverYears) {
    TestConnection conn(file->path());
    for (const auto &c : kTail) {
        SCOPED_TRACE(c.name);
        auto count = conn.number(fill(c.countSql, conn));
        ASSERT_TRUE(count) << c.countSql;
        EXPECT_GT(*count, 0.0) << c.countSql;
    }
    // Open at the base date: most recent, a few per cent of all titles past 90 days.
    auto share = conn.number(fill("SELECT 1.0 * count(*) FILTER (WHERE t.DATA_EMISSAO < datetime({B}, '-90 days'))"
                                  " / count(*) FROM NORVA_FIN__TITULO_RECEBER t WHERE t.DATA_BAIXA IS NULL OR"
                                  " t.DATA_BAIXA > {B}", conn));
    ASSERT_TRUE(share);
    EXPECT_GT(*share, 0.05);
    EXPECT_LT(*share, 0.6);
    auto ofAll = conn.number(fill("SELECT 1.0 * count(*) FILTER (WHERE t.DATA_EMISSAO < datetime({B}, '-90 days') AND"
                                  " (t.DATA_BAIXA IS NULL OR t.DATA_BAIXA > {B})) / count(*) FROM"
                                  " NORVA_FIN__TITULO_RECEBER t", conn));
    ASSERT_TRUE(ofAll);
    EXPECT_GT(*ofAll, 0.01);
    EXPECT_LT(*ofAll, 0.10);
}

// The books come at the twelve month-ends before the base date, each fault
// within them, one of each kind.
TEST_F(DemoDatabaseContentTest, TheBooksComeAtTheTwelveMonthEndsWithOneFaultOfEachKind) {
    ASSERT_EQ(books->monthEnds.size(), 12u);
    EXPECT_EQ(books->monthEnds.front().day, sys_days{2023y / March / 31});
    EXPECT_EQ(books->monthEnds.back().day, sys_days{2024y / February / 29});
    std::set<std::string> kinds;
    for (const DemoFault &f : books->faults) {
        kinds.insert(f.kind);
        EXPECT_GT(f.day, books->monthEnds.front().day) << f.kind;
        EXPECT_LE(f.day, books->monthEnds.back().day) << f.kind;
        EXPECT_NE(f.difference, 0) << f.kind;
    }
    EXPECT_EQ(kinds.size(), 5u);
    // Debits equal credits at every month-end; the bank and sales are
    // counterparts, not accounts the lists reconcile.
    for (const auto &end : books->monthEnds) {
        int64_t sum = 0;
        for (const auto &[account, balance] : end.balances) sum += balance;
        EXPECT_EQ(sum, 0);
        EXPECT_NE(end.balances.at("1.1.1.02.0001"), 0);
    }
    EXPECT_EQ(books->reconciledAccounts.count("1.1.1.02.0001"), 0u);
    EXPECT_EQ(books->reconciledAccounts.count("4.1.1.01.0001"), 0u);
    EXPECT_EQ(books->reconciledAccounts.count("2.1.3.01.0001"), 1u);
    EXPECT_EQ(books->reconciledAccounts.count("1.1.2.01.0001"), 1u);
}

TEST_F(DemoDatabaseContentTest, HoldsTheScaleTheServerSettingsAndTheCredentials) {
    TestConnection conn(file->path());
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER"), 2000.0);
    // The offset is kept in minutes, as given in the options: three hours behind UTC is -180.
    EXPECT_EQ(conn.number("SELECT FUSO_HORARIO_MINUTOS FROM NORVA__CONFIGURACAO_SERVIDOR"), -180.0);
    // The account was created as "demo", so this also requires the login to accept the name in
    // capitals.
    EXPECT_NO_THROW(conn.server().checkLogin(conn.db(), "DEMO", "demo;senha"));
    EXPECT_NO_THROW(conn.server().enableRole(conn.db(), "NORVA_USER", "papel'secreto"));
    // A missing title number has to be NULL, never empty text, because the server treats empty
    // text as null.
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER WHERE NUMERO_TITULO = ''"), 0.0);
}

// Keys are handed out as items are created, so they follow the dates: a
// period's titles are a run of keys, and so are their receipts and payments.
const NeverCase kOutOfKeyOrder[] = {
    {"ReceivableTitlesIssued",
     "SELECT count(*) FROM (SELECT DATA_EMISSAO AS d, DATA_CRIACAO AS c, lag(DATA_EMISSAO) OVER w AS pd,"
     " lag(DATA_CRIACAO) OVER w AS pc FROM NORVA_FIN__TITULO_RECEBER WHERE NUMERO_TITULO GLOB '[FD]0*'"
     " WINDOW w AS (ORDER BY SEQUENCIAL_TITULO_RECEBER)) WHERE d < pd OR c < pc"},
    {"PayableTitlesIssued",
     "SELECT count(*) FROM (SELECT DATA_EMISSAO AS d, DATA_CRIACAO AS c, lag(DATA_EMISSAO) OVER w AS pd,"
     " lag(DATA_CRIACAO) OVER w AS pc FROM NORVA_FIN__TITULO_PAGAR WINDOW w AS (ORDER BY SEQUENCIAL_TITULO_PAGAR))"
     " WHERE d < pd OR c < pc"},
    {"ReceiptsOfTheseTitles",
     "SELECT count(*) FROM (SELECT r.SEQUENCIAL_TITULO_RECEBER AS t, lag(r.SEQUENCIAL_TITULO_RECEBER) OVER"
     " (ORDER BY r.ID_RECEBIMENTO_TITULO) AS pt FROM NORVA_FIN__RECEBIMENTO_TITULO r JOIN NORVA_FIN__TITULO_RECEBER x"
     " ON x.SEQUENCIAL_TITULO_RECEBER = r.SEQUENCIAL_TITULO_RECEBER WHERE x.NUMERO_TITULO GLOB '[FD]0*') WHERE t < pt"},
    {"Payments",
     "SELECT count(*) FROM (SELECT SEQUENCIAL_TITULO_PAGAR AS t, lag(SEQUENCIAL_TITULO_PAGAR) OVER"
     " (ORDER BY ID_PAGAMENTO_TITULO) AS pt FROM NORVA_FIN__PAGAMENTO_TITULO) WHERE t < pt"},
};

// Each query uses lag() to set a row beside the one with the next lower key and counts the steps
// backwards. Equal values pass, and so does the first row, whose predecessor is NULL. Where the
// pattern '[FD]0*' appears, only titles numbered from F0 or D0 take part.
TEST_F(DemoDatabaseContentTest, TitleKeysAndTheirReceiptsAndPaymentsFollowTheIssueDates) {
    TestConnection conn(file->path());
    for (const auto &c : kOutOfKeyOrder) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(conn.number(c.countSql), 0.0) << c.countSql;
    }
    // Still spread over the year, a quarter in the default period.
    EXPECT_GT(conn.number("SELECT count(DISTINCT DATA_EMISSAO) FROM NORVA_FIN__TITULO_PAGAR"), 300.0);
    // The factor 1.0 forces a real division; with integers, 500 / 2000 would give 0. The filter
    // has only a lower bound, so it counts everything issued from the first day on.
    auto inPeriod = conn.number(std::string("SELECT 1.0 * count(*) FILTER (WHERE DATA_EMISSAO >= ") + kFirstDay +
                                ") / count(*) FROM NORVA_FIN__TITULO_RECEBER WHERE NUMERO_TITULO GLOB '[FD]0*'");
    ASSERT_TRUE(inPeriod);
    // Accepts shares from 0.23 to 0.27, since the dates need not split into exact quarters.
    EXPECT_NEAR(*inPeriod, 0.25, 0.02);
}

TEST_F(DemoDatabaseContentTest, PostingOfCompanyOneOnTheBaseDateFailsWithCtbOnline) {
    TestConnection conn(file->path());
    // The message has to be examined as well as the type, hence a try block. FAIL() covers the
    // case in which the posting wrongly succeeds.
    try {
        conn.callProcedure("NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA", {"1", kBaseDay});
        FAIL() << "the demo's posting problem did not make the posting fail";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace conferencia::server::testing
