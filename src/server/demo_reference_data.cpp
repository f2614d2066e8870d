// Reference tables of the demo: companies, chart of accounts, collection
// kinds, customers, suppliers, products, banks and the server settings.

#include <cstdio>
#include <string>

#include "demo_context.h"

namespace conferencia::server::demo {

namespace {

struct CompanyRow {
    int code;
    // Handed to ctx.companies together with the code. The shares of kCompanies add up to 1 (0.55 +
    // 0.17 + 0.12 + 0.10 + 0.06), so a new company has to take its share from the others to keep
    // that sum.
    double share;
    const char *name;
    const char *tradeName;
    const char *city;
    const char *state;
};

// Company 10 makes the two-digit company code visible in the company list.
const CompanyRow kCompanies[] = {
    {1, 0.55, "Indústria de Alimentos Paraná Ltda", "Alimentos Paraná", "Maringá", "PR"},
    {2, 0.17, "Comércio de Grãos São João S.A.", "Grãos São João", "São João da Boa Vista", "SP"},
    {3, 0.12, "Distribuidora Açaí do Pará Ltda", "Açaí do Pará", "Belém", "PA"},
    {4, 0.10, "Laticínios Serra Gaúcha Ltda", "Serra Gaúcha", "Caxias do Sul", "RS"},
    {10, 0.06, "Transportes Ribeirão Preto Eireli", "TransRibeirão", "Ribeirão Preto", "SP"},
};

struct GroupRow {
    int code;
    const char *type;
    const char *description;
};

// The accounts below refer to these codes. 99 must stay unused here, because the account
// "Manutenção Predial" relies on it to name a missing group.
const GroupRow kGroups[] = {
    {1, "C", "Custos de Produção"},      {2, "D", "Despesas Administrativas"},
    {3, "D", "Despesas Comerciais"},     {4, "D", "Despesas Financeiras"},
    {5, "I", "Investimentos em Imobilizado"}, {6, "C", "Custos de Logística"},
};

struct AccountRow {
    const char *code;
    const char *description;
    int group;  // 0 for none; 99 names a group that does not exist
    char use;   // 'R' receivable, 'D' other receivable, 'E' expense
};

// The order of the 'D' rows counts: they fill ctx.otherReceivableAccounts in this order, and
// writePurchaseReturns takes index 3, "Ressarcimentos de Fornecedores". A 'D' row inserted before
// that one would move the refund titles to another account.
const AccountRow kAccounts[] = {
    {"1.1.2.01.0001", "Clientes Nacionais", 0, 'R'},
    {"1.1.2.02.0001", "Clientes no Exterior", 0, 'R'},
    {"1.1.2.03.0001", "Cartões de Crédito a Receber", 0, 'R'},
    {"1.1.3.01.0001", "Adiantamentos a Funcionários", 0, 'D'},
    {"1.1.3.02.0001", "Empréstimos a Terceiros", 0, 'D'},
    {"1.1.3.03.0001", "Aluguéis a Receber", 0, 'D'},
    {"1.1.3.04.0001", "Ressarcimentos de Fornecedores", 0, 'D'},
    {"1.1.3.05.0001", "Créditos de ICMS a Recuperar", 0, 'D'},
    {"3.1.1.01.0001", "Matéria-Prima Consumida", 1, 'E'},
    {"3.1.1.01.0002", "Embalagens", 1, 'E'},
    {"3.1.1.02.0001", "Energia Elétrica da Fábrica", 1, 'E'},
    {"3.2.1.01.0001", "Salários e Ordenados", 2, 'E'},
    {"3.2.1.02.0001", "Honorários Contábeis", 2, 'E'},
    {"3.2.1.03.0001", "Aluguel do Escritório", 2, 'E'},
    {"3.2.2.01.0001", "Comissões sobre Vendas", 3, 'E'},
    {"3.2.2.02.0001", "Propaganda e Publicidade", 3, 'E'},
    {"3.2.3.01.0001", "Juros e Tarifas Bancárias", 4, 'E'},
    {"1.2.3.01.0001", "Máquinas e Equipamentos", 5, 'E'},
    {"3.1.2.01.0001", "Fretes sobre Compras", 6, 'E'},
    {"3.1.2.02.0001", "Combustíveis e Lubrificantes", 6, 'E'},
    {"3.2.4.01.0001", "Despesas Diversas", 0, 'E'},
    {"3.2.4.02.0001", "Manutenção Predial", 99, 'E'},
};

// An account that other receivables use but the chart lacks: the list of
// other receivables leaves their titles out, and the online posting refuses
// them. Apportionment lines only name accounts of the chart, so that every
// open payable reaches a ledger account.
const char *const kMissingOtherReceivable = "1.1.3.99.9999";

// The position gives the key, counted from 1, so "Carteira" is kind 1, the one that the posting
// problem and the purchase-return titles name in especie. New kinds belong at the end.
const char *const kCollectionKinds[] = {"Carteira", "Boleto Bancário", "Duplicata Descontada", "Cartão de Crédito",
                                        "Depósito em Conta", "Cheque Pré-datado"};

// A customer's name joins one entry from each of three lists: 10 kinds, 20 names and 5 suffixes
// give 1000 different names. Names can repeat between customers; only the code tells them apart.
const char *const kCustomerKinds[] = {"Supermercado", "Padaria", "Mercearia", "Atacadão", "Empório",
                                      "Restaurante", "Açougue", "Panificadora", "Lanchonete", "Hortifrúti"};
// Used for suppliers as well as customers, so both can carry the same middle part.
const char *const kCustomerNames[] = {"São José", "Três Irmãos", "Boa Vista", "Conceição", "Araújo", "Guimarães",
                                      "Ipê Amarelo", "Pão Quente", "Bom Preço", "Família Sá", "Avenida",
                                      "Estrela do Sul", "Paraíso", "Nossa Senhora Aparecida", "Irmãos Brandão",
                                      "Coração de Jesus", "Vitória", "União", "Sabor Mineiro", "Fênix"};
const char *const kCompanySuffixes[] = {"Ltda", "S.A.", "ME", "EPP", "Eireli"};

const char *const kSupplierKinds[] = {"Embalagens", "Transportes", "Agropecuária", "Química", "Metalúrgica",
                                      "Papelaria", "Energia", "Serviços Contábeis", "Máquinas", "Cerealista"};

struct ProductRow {
    const char *description;
    const char *unit;  // nullptr for none
};

// The position gives the product key, counted from 1. The 12 rows make ctx.productCount 12, the
// upper bound when writeSalesReturns draws an existing product.
const ProductRow kProducts[] = {
    {"Farinha de Trigo Tipo 1", "KG"}, {"Açúcar Cristal", "KG"},   {"Fubá Mimoso", "KG"},
    {"Biscoito Maisena 400 g", "CX"},  {"Macarrão Espaguete 500 g", "CX"}, {"Óleo de Soja 900 ml", "UN"},
    {"Café Torrado e Moído", "KG"},    {"Feijão Carioca", "SC"},    {"Arroz Agulhinha", "SC"},
    {"Leite em Pó Integral", "UN"},    {"Amido de Milho", nullptr}, {"Polvilho Azedo", "KG"},
};

struct BankAgency {
    int bank;
    const char *number;
    const char *name;
};

// The position plus 1 is the agency key, which writeBanks turns back into an index to build the
// account names.
const BankAgency kAgencies[] = {
    {1, "0321-5", "Banco do Brasil - Centro"}, {237, "1452", "Bradesco - Avenida Brasil"},
    {341, "0870", "Itaú - Praça da Sé"},       {104, "2210", "Caixa Econômica - São Cristóvão"},
    {33, "0456", "Santander - Jardim América"},
};

// Formats random digits in the layout of a CNPJ, with a fixed branch 0001. The last two digits are
// drawn too, not computed as check digits. The text has 18 characters, so the buffer of 24 leaves
// room for the terminator.
std::string cnpj(DemoRandom &rng) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%03d.%03d/0001-%02d", static_cast<int>(rng.between(10, 99)),
                  static_cast<int>(rng.between(0, 999)), static_cast<int>(rng.between(0, 999)),
                  static_cast<int>(rng.between(0, 99)));
    return text;
}

void writeCompanies(DemoContext &ctx) {
    SqliteStatement insert(ctx.db,
                           "INSERT INTO NORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ,"
                           " CIDADE, UF, CODIGO_INDICE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    SqliteStatement parameters(ctx.db,
                               "INSERT INTO NORVA_VEN__PARAMETROS (CODIGO_EMPRESA, MOEDA, DIAS_DEVOLUCAO)"
                               " VALUES (?1, 'BRL', 30)");
    for (const auto &c : kCompanies) {
        insert.bind(1, c.code).bind(2, c.name).bind(3, c.tradeName).bind(4, cnpj(ctx.rng)).bind(5, c.city);
        // Company 1 gets index code 1 and the other companies share 2, so the demo holds both
        // cases.
        insert.bind(6, c.state).bind(7, c.code == 1 ? 1 : 2).run();
        // Company 10 has no sales parameters: the sales-return query joins them optionally.
        if (c.code != 10) parameters.bind(1, c.code).run();
        // Keeps the table's order in ctx.companies, for the writers that choose a company later.
        ctx.companies.push_back({c.code, c.share});
    }
}

void writeChartOfAccounts(DemoContext &ctx) {
    SqliteStatement group(ctx.db,
                          "INSERT INTO NORVA_GER__GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO, DESCRICAO)"
                          " VALUES (?1, ?2, ?3)");
    for (const auto &g : kGroups) group.bind(1, g.code).bind(2, g.type).bind(3, g.description).run();
    SqliteStatement account(ctx.db,
                            "INSERT INTO NORVA_FIS__CONTA_CONTABIL (CONTA, DESCRICAO, CODIGO_GRUPO_EMPENHO, NATUREZA)"
                            " VALUES (?1, ?2, ?3, ?4)");
    for (const auto &a : kAccounts) {
        account.bind(1, a.code).bind(2, a.description).bind(4, a.use == 'E' ? "D" : "A");
        if (a.group != 0) account.bind(3, a.group);
        account.run();
        ctx.accountDescriptions[a.code] = a.description;
        if (a.use == 'R') ctx.receivableAccounts.emplace_back(a.code);
        if (a.use == 'D') ctx.otherReceivableAccounts.emplace_back(a.code);
        if (a.use == 'E') ctx.expenseAccounts.emplace_back(a.code);
    }
    ctx.otherReceivableAccounts.emplace_back(kMissingOtherReceivable);
}

void writeCollectionKinds(DemoContext &ctx) {
    SqliteStatement insert(ctx.db,
                           "INSERT INTO NORVA_FIN__ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (?1, ?2)");
    int id = 1;
    for (const char *kind : kCollectionKinds) insert.bind(1, id++).bind(2, kind).run();
}

// Draws one entry of a fixed list with equal chance. The array is taken by reference so that N is
// its length at compile time; between includes both ends, hence N - 1.
template <size_t N>
const char *pick(DemoRandom &rng, const char *const (&list)[N]) {
    return list[rng.between(0, N - 1)];
}

void writeCustomers(DemoContext &ctx) {
    // One customer for every 20 receivable titles: the default scale of 20000 gives 1000. The
    // floor of 60 applies below a scale of 1200. The codes run from 1 to this count without gaps,
    // so later writers can draw a customer with between(1, customerCount), and a code above it
    // names a customer that does not exist.
    ctx.customerCount = std::max<int64_t>(60, ctx.scale / 20);
    SqliteStatement insert(ctx.db,
                           "INSERT INTO NORVA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, ID_ENTIDADE,"
                           " CNPJ_CPF, CIDADE, UF) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // All customers share the city and state of the first company in the table, so the order of
    // kCompanies matters here too.
    const CompanyRow &home = kCompanies[0];
    for (int64_t code = 1; code <= ctx.customerCount; ++code) {
        std::string trade = std::string(pick(ctx.rng, kCustomerKinds)) + " " + pick(ctx.rng, kCustomerNames);
        std::string name = trade + " " + pick(ctx.rng, kCompanySuffixes);
        // The entity number is the customer code plus 100000 (customer 7 gets 100007), so the two
        // numbers differ in every row.
        insert.bind(1, code).bind(2, name).bind(3, trade).bind(4, 100000 + code).bind(5, cnpj(ctx.rng));
        insert.bind(6, home.city).bind(7, home.state).run();
    }
}

void writeSuppliers(DemoContext &ctx) {
    // One supplier for every 100 titles, 200 at the default scale; the floor of 30 applies below a
    // scale of 3000. As with customers, the codes have no gaps, and writePurchaseReturns goes
    // above the count to name a missing supplier.
    ctx.supplierCount = std::max<int64_t>(30, ctx.scale / 100);
    SqliteStatement insert(ctx.db,
                           "INSERT INTO NORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ)"
                           " VALUES (?1, ?2, ?3, ?4)");
    for (int64_t code = 1; code <= ctx.supplierCount; ++code) {
        std::string trade = std::string(pick(ctx.rng, kSupplierKinds)) + " " + pick(ctx.rng, kCustomerNames);
        insert.bind(1, code).bind(2, trade + " " + pick(ctx.rng, kCompanySuffixes)).bind(3, trade);
        insert.bind(4, cnpj(ctx.rng)).run();
    }
}

void writeProducts(DemoContext &ctx) {
    SqliteStatement insert(ctx.db,
                           "INSERT INTO NORVA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA)"
                           " VALUES (?1, ?2, ?3)");
    int64_t seq = 1;
    for (const auto &p : kProducts) {
        insert.bind(1, seq++).bind(2, p.description);
        // A product without a unit leaves the parameter unbound for a NULL. This too needs a
        // statement that drops the previous row's binding, here the "UN" of the product before.
        if (p.unit) insert.bind(3, p.unit);
        insert.run();
    }
    // After the loop seq is one past the last key used: 13 - 1 = 12 products.
    ctx.productCount = seq - 1;
}

void writeBanks(DemoContext &ctx) {
    SqliteStatement agency(ctx.db,
                           "INSERT INTO NORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NUMERO_AGENCIA, NOME)"
                           " VALUES (?1, ?2, ?3, ?4)");
    int64_t seq = 1;
    for (const auto &a : kAgencies) agency.bind(1, seq++).bind(2, a.bank).bind(3, a.number).bind(4, a.name).run();
    SqliteStatement account(ctx.db,
                            "INSERT INTO NORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA,"
                            " CODIGO_EMPRESA, NUMERO_CONTA, NOME) VALUES (?1, ?2, ?3, ?4, ?5)");
    int64_t accountSeq = 1;
    // Gives each company three accounts at three different agencies, numbered on from company to
    // company: company 1 owns accounts 1 to 3 and company 10, the last row, 13 to 15.
    for (const auto &c : kCompanies) {
        for (int i = 0; i < 3; ++i) {
            // Steps round the five agencies, starting from the company code. Company 1 gets
            // agencies 2, 3 and 4; company 4 gets 5, 1 and 2. The remainder plus 1 stays within 1
            // to 5, so the index below is valid.
            int64_t agencySeq = 1 + (c.code + i) % static_cast<int>(std::size(kAgencies));
            char number[16];
            std::snprintf(number, sizeof number, "%05d-%d", static_cast<int>(ctx.rng.between(10000, 99999)),
                          static_cast<int>(ctx.rng.between(0, 9)));
            std::string name = std::string("Conta Movimento ") + kAgencies[agencySeq - 1].name;
            account.bind(1, accountSeq).bind(2, agencySeq).bind(3, c.code).bind(4, number).bind(5, name).run();
            // The key is recorded under its company and only then advanced, so the list holds the
            // number just inserted.
            ctx.bankAccountsByCompany[c.code].push_back(accountSeq++);
        }
    }
}

void writePurchaseReturnReasons(DemoContext &ctx) {
    // Numbered 1 to 5 in this order. writePurchaseReturns draws from exactly this range and uses
    // 99 for a reason without a row, so a change in the number of reasons has to be made there as
    // well.
    const char *const reasons[] = {"Mercadoria avariada", "Produto fora da especificação", "Quantidade divergente",
                                   "Preço divergente do pedido", "Validade vencida"};
    SqliteStatement insert(ctx.db,
                           "INSERT INTO NORVA_MAT__MOTIVO_DEVOLUCAO_COMPRA (CODIGO_MOTIVO_DEVOLUCAO_COMPRA, DESCRICAO)"
                           " VALUES (?1, ?2)");
    int code = 1;
    for (const char *reason : reasons) insert.bind(1, code++).bind(2, reason).run();
}

}  // namespace

// Runs once, before any title or return is written. The writers draw from the same ctx.rng, so
// their order is part of the generated data: swapping customers and suppliers would give both
// different names for the same seed.
void writeReferenceData(DemoContext &ctx, int timeZoneOffsetMinutes) {
    writeCompanies(ctx);
    writeChartOfAccounts(ctx);
    writeCollectionKinds(ctx);
    writeCustomers(ctx);
    writeSuppliers(ctx);
    writeProducts(ctx);
    writeBanks(ctx);
    writePurchaseReturnReasons(ctx);
    // The settings row holds the zone in minutes and a clock adjustment of 0 seconds, so the demo
    // starts without a shifted clock.
    SqliteStatement(ctx.db,
                    "INSERT INTO NORVA__CONFIGURACAO_SERVIDOR (FUSO_HORARIO_MINUTOS, AJUSTE_RELOGIO_SEGUNDOS)"
                    " VALUES (?1, 0)")
        .bind(1, timeZoneOffsetMinutes)
        .run();
}

}  // namespace conferencia::server::demo
