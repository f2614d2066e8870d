// A server function in the select list of a FROM subquery runs once per row
// of that subquery, however often the query around it uses its column: each
// call is a statement of its own on the server.

#include <gtest/gtest.h>

#include <string>

#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

// CONTADO(x) returns x and counts its calls.
void counted(sqlite3_context *ctx, int, sqlite3_value **argv) {
    ++*static_cast<int *>(sqlite3_user_data(ctx));
    sqlite3_result_value(ctx, argv[0]);
}

class ServerCallsPerRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Not deterministic, as the server's functions that read tables.
        sqlite3_create_function_v2(db.handle(), "CONTADO", 1, SQLITE_UTF8, &calls, counted, nullptr, nullptr, nullptr);
        db.catalog.addFunction("NORVA.PKG_TESTE.CONTADO", 1, 1, "CONTADO($1)");
        db.exec("CREATE TABLE NORVA_FIN__TITULO (ID INTEGER PRIMARY KEY, GRUPO INTEGER, VALOR NUMBER);"
                "INSERT INTO NORVA_FIN__TITULO VALUES (1, 1, 10), (2, 1, 20), (3, 2, 0), (4, 2, 30), (5, 3, 40);");
    }
    int calls = 0;
    TestDatabase db;
};

struct Case {
    const char *what;
    const char *sql;
    std::size_t rows;
    int calls;  // the rows of the subquery that were read
};

class ServerCallsPerRowCases : public ServerCallsPerRowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ServerCallsPerRowCases, EachRowCallsOnce) {
    const Case &c = GetParam();
    const Rows rows = db.query(c.sql);
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    All, ServerCallsPerRowCases,
    ::testing::Values(
        Case{"column used twice",
             "select x.*, round(x.valor * 2, 2) dobro from (select t.id, norva.pkg_teste.contado(t.valor) valor "
             "from norva_fin.titulo t) x order by id",
             5, 5},
        Case{"column filtered outside",
             "select * from (select t.id, norva.pkg_teste.contado(t.valor) valor from norva_fin.titulo t) x "
             "where x.valor > 0",
             4, 5},
        Case{"grouped subquery filtered outside",
             "select * from (select t.grupo, norva.pkg_teste.contado(sum(t.valor)) saldo from norva_fin.titulo t "
             "group by t.grupo) tmp where (tmp.saldo > 35)",
             1, 3},
        Case{"subquery beside a table, outer-joined",
             "select x.id, x.valor, y.id from (select t.id, norva.pkg_teste.contado(t.valor) valor "
             "from norva_fin.titulo t) x, norva_fin.titulo y where y.id(+) = x.valor and x.valor + 1 > 0",
             5, 5},
        Case{"ROWNUM over the subquery",
             "select * from (select t.id, norva.pkg_teste.contado(t.valor) valor from norva_fin.titulo t "
             "order by t.id) x where rownum <= 2 and x.valor >= 0",
             2, 2}),
    [](const ::testing::TestParamInfo<Case> &info) { return "Case" + std::to_string(info.index); });

// The same statements give the same rows: the limit that keeps the subquery
// whole limits nothing.
TEST_F(ServerCallsPerRowTest, RowsAreThoseOfTheColumn) {
    const Rows withCalls = db.query(
        "select x.*, round(x.valor * 2, 2) dobro from (select t.id, norva.pkg_teste.contado(t.valor) valor "
        "from norva_fin.titulo t) x where x.valor > 0 order by id");
    const Rows plain = db.query(
        "select x.*, round(x.valor * 2, 2) dobro from (select t.id, t.valor valor from norva_fin.titulo t) x "
        "where x.valor > 0 order by id");
    EXPECT_EQ(withCalls, plain);
    EXPECT_EQ(withCalls.size(), 4u);
}

// A subquery in UNION keeps its members free of a limit of their own.
TEST_F(ServerCallsPerRowTest, CompoundSubqueryTranslates) {
    const Rows rows = db.query(
        "select * from (select norva.pkg_teste.contado(t.valor) valor from norva_fin.titulo t union all "
        "select norva.pkg_teste.contado(t.valor) from norva_fin.titulo t) x where x.valor > 15");
    EXPECT_EQ(rows.size(), 6u);
}

}  // namespace
}  // namespace conferencia::oracle::test
