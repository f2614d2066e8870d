// (+) marks run as LEFT JOINs with Oracle's result rows.

#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

using db::DbError;
using db::ErrorCategory;

// Payables with cost lines, accounts and groups: the chain ge <- cc <- ctp <- t.
class OuterJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE NORVA_FIN__TITULO_PAGAR (SEQ NUMERIC, VALOR NUMERIC, FORN NUMERIC);"
            "CREATE TABLE NORVA_FIN__CUSTO_TITULO_PAGAR (SEQ NUMERIC, EMPENHO NUMERIC, VALOR NUMERIC);"
            "CREATE TABLE NORVA_FIS__CONTA_CONTABIL (CONTA NUMERIC, GRUPO NUMERIC);"
            "CREATE TABLE NORVA_GER__GRUPO_EMPENHO (GRUPO NUMERIC, DESCRICAO TEXT);"
            "CREATE TABLE NORVA_MAT__FORNECEDOR (FORN NUMERIC, NOME TEXT);"
            "INSERT INTO NORVA_FIN__TITULO_PAGAR VALUES (1, 100, 7), (2, 50, 7), (3, 10, 8), (4, 20, 99);"
            "INSERT INTO NORVA_FIN__CUSTO_TITULO_PAGAR VALUES (1, 500, 60), (1, 501, 40), (3, 502, 10);"
            "INSERT INTO NORVA_FIS__CONTA_CONTABIL VALUES (500, 9), (501, NULL);"
            "INSERT INTO NORVA_GER__GRUPO_EMPENHO VALUES (9, 'Grupo');"
            "INSERT INTO NORVA_MAT__FORNECEDOR VALUES (7, 'F7'), (8, 'F8');");
    }
    TestDatabase db;
};

TEST_F(OuterJoinTest, ChainKeepsTitlesWithoutLinesAndDropsThoseWithoutSupplier) {
    const Rows rows = db.query(
        "select t.seq, ctp.empenho, cc.conta, ge.descricao, f.nome\n"
        "  from norva_fin.titulo_pagar t,\n"
        "       norva_fin.custo_titulo_pagar ctp,\n"
        "       norva_fis.conta_contabil cc,\n"
        "       norva_ger.grupo_empenho ge,\n"
        "       norva_mat.fornecedor f\n"
        " where ge.grupo(+) = cc.grupo\n"
        "   and cc.conta(+) = ctp.empenho\n"
        "   and ctp.seq(+) = t.seq\n"
        "   and f.forn = t.forn\n"
        " order by t.seq, ctp.empenho");
    const Rows expected = {
        {"1", "500", "500", "Grupo", "F7"},
        {"1", "501", "501", "<null>", "F7"},
        {"2", "<null>", "<null>", "<null>", "F7"},
        {"3", "502", "<null>", "<null>", "F8"},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(OuterJoinTest, UnmarkedConditionOnOuterTableFiltersAfterTheJoin) {
    // Oracle: the condition without mark removes the rows the join padded with NULL.
    const Rows rows = db.query(
        "select t.seq from norva_fin.titulo_pagar t, norva_fin.custo_titulo_pagar ctp\n"
        " where ctp.seq (+) = t.seq and nvl(ctp.valor, 0) < 50 order by t.seq");
    EXPECT_EQ(rows, (Rows{{"1"}, {"2"}, {"3"}, {"4"}}));
    const Rows filtered = db.query(
        "select t.seq from norva_fin.titulo_pagar t, norva_fin.custo_titulo_pagar ctp\n"
        " where ctp.seq (+) = t.seq and ctp.valor < 50 order by t.seq");
    EXPECT_EQ(filtered, (Rows{{"1"}, {"3"}}));
}

TEST_F(OuterJoinTest, MarkedConstantConditionBelongsToTheJoin) {
    const Rows rows = db.query(
        "select t.seq, ctp.empenho from norva_fin.titulo_pagar t, norva_fin.custo_titulo_pagar ctp\n"
        " where ctp.seq(+) = t.seq and ctp.valor(+) > 50 and t.seq <= 2 order by t.seq");
    EXPECT_EQ(rows, (Rows{{"1", "500"}, {"2", "<null>"}}));
}

TEST_F(OuterJoinTest, MarksInsideSubqueryBelongToTheSubquery) {
    const Rows rows = db.query(
        "select x.seq, x.n from (select t.seq, count(ctp.empenho) n\n"
        "  from norva_fin.titulo_pagar t, norva_fin.custo_titulo_pagar ctp\n"
        " where ctp.seq(+) = t.seq group by t.seq) x, norva_mat.fornecedor f\n"
        " where f.forn = 7 and exists (select 1 from norva_fin.titulo_pagar t2, norva_fin.custo_titulo_pagar c2\n"
        "                              where c2.seq(+) = t2.seq and t2.seq = x.seq and c2.seq is null)\n"
        " order by x.seq");
    EXPECT_EQ(rows, (Rows{{"2", "0"}, {"4", "0"}}));
}

TEST_F(OuterJoinTest, BracketedConjunctionWithBetweenIsOpenedUp) {
    const Rows rows = db.query(
        "select t.seq, ctp.empenho from norva_fin.titulo_pagar t, norva_fin.custo_titulo_pagar ctp\n"
        " where (ctp.seq(+) = t.seq and t.seq between 2 and 3) order by t.seq");
    EXPECT_EQ(rows, (Rows{{"2", "<null>"}, {"3", "502"}}));
}

struct BadMarkCase {
    const char *name;
    const char *sql;
    const char *message;
    int line;
};

class BadMarkTest : public ::testing::TestWithParam<BadMarkCase> {};

TEST_P(BadMarkTest, IsATranslationErrorNamingThePlace) {
    const BadMarkCase &c = GetParam();
    FakeCatalog catalog;
    try {
        translate(c.sql, catalog);
        FAIL() << "no error for " << c.sql;
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Translation);
        EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("linha " + std::to_string(c.line) + ","), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("(+)"), std::string::npos) << e.message();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadMarkTest,
    ::testing::Values(
        BadMarkCase{"InsideOr", "select 1 from a x, b y\nwhere x.k = y.k(+) or x.k = 1", "dentro de OR", 2},
        BadMarkCase{"Cycle", "select 1 from a x, b y, c z\n where x.k = 1\n and y.k(+) = z.k\n and z.k(+) = y.k",
                    "ciclo", 3},
        BadMarkCase{"UnknownAlias", "select 1 from a x\n where q.k(+) = x.k", "não está neste FROM", 2},
        BadMarkCase{"TwoTables", "select 1 from a x, b y, c z\n where y.k(+) = z.k(+)", "duas tabelas", 2},
        BadMarkCase{"NoAlias", "select 1 from a x, b y\n where k(+) = x.k", "sem o apelido da tabela", 2},
        BadMarkCase{"InSelectList", "select x.k(+) from a x", "não cabe", 1},
        BadMarkCase{"WithAnsiJoin", "select 1 from a x join b y on x.k = y.k, c z\n where z.k(+) = x.k", "JOIN", 1}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::oracle::test
