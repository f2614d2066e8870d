// Hierarchical queries on the connection the product really opens: START
// WITH ... CONNECT BY over a small chart of accounts (each account's parent
// is its code without the last two characters) and over a chart with a loop.
// Expectations come from Oracle Database SQL Language Reference, the pages
// named by each test: "Hierarchical Queries", "Hierarchical Operators"
// (PRIOR, CONNECT_BY_ROOT), "Hierarchical Query Pseudocolumns" (LEVEL,
// CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE) and "SYS_CONNECT_BY_PATH".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

class HierarchicalQueryTest : public conferencia::testing::ProductConnectionTest {
protected:
    HierarchicalQueryTest() : ProductConnectionTest("hierarchy.db") {}

    void SetUp() override {
        ProductConnectionTest::SetUp();
        // Written out of order, so that only ORDER SIBLINGS BY orders siblings.
        execute("delete from norva_fis.conta_contabil");
        for (const char *row : {"'2', 'Passivo'", "'1.2', 'Ativo não circulante'", "'1', 'Ativo'",
                                "'1.1.2', 'Bancos'", "'2.1', 'Fornecedores'", "'1.1', 'Ativo circulante'",
                                "'1.1.1', 'Caixa'"})
            execute(std::string("insert into norva_fis.conta_contabil (conta, descricao) values (") + row + ")");
    }

    struct Case {
        std::string sql;
        std::vector<std::string> rows;
    };
    void expectRows(const std::vector<Case> &cases) {
        for (const Case &c : cases) EXPECT_EQ(rowListOf(c.sql), c.rows) << c.sql;
    }

    static constexpr const char *kChart = " from norva_fis.conta_contabil ";
    static constexpr const char *kParent = " prior conta = substr(conta, 1, length(conta) - 2) ";
    // A, B and C each the parent of the next, C the parent of A; D under A.
    static constexpr const char *kLoop =
        "with ciclo (conta, superior) as (select 'A', 'C' from dual union all select 'B', 'A' from dual"
        " union all select 'C', 'B' from dual union all select 'D', 'A' from dual) ";
};

// "Hierarchical Queries": START WITH names the roots, CONNECT BY the
// relationship, PRIOR the parent's side (either side of the condition);
// rows come in depth-first pre-order, ORDER SIBLINGS BY orders the
// children of each parent, and without START WITH every row is a root.
// LEVEL is 1 for a root ("Hierarchical Query Pseudocolumns").
TEST_F(HierarchicalQueryTest, RowsComeInDepthFirstOrderFromTheirRoots) {
    const std::string chart = kChart;
    const std::string parent = kParent;
    expectRows({
        {"select conta, level" + chart + "start with conta = '1' connect by" + parent + "order siblings by conta",
         {"1|1", "1.1|2", "1.1.1|3", "1.1.2|3", "1.2|2"}},
        // START WITH after CONNECT BY, and the children in descending order.
        {"select conta" + chart + "connect by" + parent + "start with conta in ('1', '2') order siblings by conta desc",
         {"2", "2.1", "1", "1.2", "1.1", "1.1.2", "1.1.1"}},
        // PRIOR on the other side: from an account up to its top.
        {"select conta, level" + chart + "start with conta = '1.1.2' connect by conta = prior substr(conta, 1, length(conta) - 2)",
         {"1.1.2|1", "1.1|2", "1|3"}},
        // Every row a root: each account once per account on its way up.
        {"select count(*), sum(level)" + chart + "connect by" + parent, {"14|23"}},
        // A condition on LEVEL inside CONNECT BY stops the descent.
        {"select conta" + chart + "start with conta = '1' connect by" + parent + "and level <= 2 order siblings by conta",
         {"1", "1.1", "1.2"}},
        // ORDER BY sorts the rows of the hierarchy instead.
        {"select conta" + chart + "start with conta = '1' connect by" + parent + "order by conta desc",
         {"1.2", "1.1.2", "1.1.1", "1.1", "1"}},
        // The hierarchy as a subquery of FROM.
        {"select max(nivel) from (select level nivel" + chart + "start with conta = '2' connect by" + parent + ")",
         {"2"}},
    });
}

// "Hierarchical Queries": a join is evaluated first, then CONNECT BY, then
// the WHERE conditions, which leave out rows without leaving out their
// children.
TEST_F(HierarchicalQueryTest, WhereFiltersTheRowsOfTheBuiltHierarchy) {
    const std::string chart = kChart;
    const std::string parent = kParent;
    expectRows({
        {"select conta" + chart + "where conta <> '1.1' start with conta = '1' connect by" + parent +
             "order siblings by conta",
         {"1", "1.1.1", "1.1.2", "1.2"}},
        {"select conta" + chart + "where level = 2 start with conta = '1' connect by" + parent + "order siblings by conta",
         {"1.1", "1.2"}},
        {"select conta" + chart + "where descricao like 'B%' start with conta = '1' connect by" + parent,
         {"1.1.2"}},
    });
}

// "Hierarchical Operators" (CONNECT_BY_ROOT: the value of the root row),
// "SYS_CONNECT_BY_PATH" (the path from the root, each value preceded by the
// separator), "Hierarchical Query Pseudocolumns" (CONNECT_BY_ISLEAF: 1 for a
// row without children).
TEST_F(HierarchicalQueryTest, RootPathAndLeaf) {
    expectRows({
        {"select conta, connect_by_root conta raiz, sys_connect_by_path(conta, '/') caminho, connect_by_isleaf" +
             std::string(kChart) + "start with conta in ('1', '2') connect by" + kParent + "order siblings by conta",
         {"1|1|/1|0", "1.1|1|/1/1.1|0", "1.1.1|1|/1/1.1/1.1.1|1", "1.1.2|1|/1/1.1/1.1.2|1", "1.2|1|/1/1.2|1",
          "2|2|/2|0", "2.1|2|/2/2.1|1"}},
        {"select connect_by_root descricao || ': ' || descricao" + std::string(kChart) +
             "where connect_by_isleaf = 1 start with conta = '2' connect by" + kParent,
         {"Passivo: Fornecedores"}},
    });
}

// "Hierarchical Queries": CONNECT BY LEVEL <= n over one row makes n rows
// (no PRIOR, so no loop to tell); SYS_CONNECT_BY_PATH of a number writes it
// as text, as a concatenation does ("Concatenation Operator").
TEST_F(HierarchicalQueryTest, ConnectByLevelFromDualGeneratesRows) {
    expectRows({
        {"select level from dual connect by level <= 4", {"1", "2", "3", "4"}},
        {"select sum(level), count(*) from dual connect by level <= 100", {"5050|100"}},
        // A long chain of one row each: no cost that grows with its depth per row.
        {"select count(*), sum(level) from dual connect by level <= 20000", {"20000|200010000"}},
        {"with n (v) as (select 1.5 from dual union all select 2 from dual) select sys_connect_by_path(v, '-')"
         " from n where level = 2 start with v = 1.5 connect by prior v < v",
         {"-1.5-2"}},
        {"select count(*) from dual connect by level <= 0", {"1"}},
    });
    // A hierarchy without end runs until Oracle's memory for it does:
    // ORA-30009 (here at a million levels).
    EXPECT_EQ(errorOf("select count(*) from dual connect by 1 = 1"),
              "ORA-30009: Not enough memory for CONNECT BY operation");
}

// "Hierarchical Queries": a row that is both an ancestor and a child of
// another is a loop, ORA-01436, unless NOCYCLE, which returns the rows all
// the same; "Hierarchical Query Pseudocolumns": CONNECT_BY_ISCYCLE is 1 for
// a row whose child is also its ancestor, and requires NOCYCLE.
TEST_F(HierarchicalQueryTest, LoopsAreAnErrorUnlessNocycle) {
    const std::string loop = kLoop;
    EXPECT_EQ(errorOf(loop + "select conta from ciclo start with conta = 'A' connect by prior conta = superior"),
              "ORA-01436: CONNECT BY loop in user data");
    EXPECT_EQ(errorOf(loop + "select count(*) from ciclo connect by prior conta = superior"),
              "ORA-01436: CONNECT BY loop in user data");
    expectRows({
        {loop + "select conta, connect_by_iscycle, sys_connect_by_path(conta, '/') from ciclo"
                " start with conta = 'A' connect by nocycle prior conta = superior order siblings by conta",
         {"A|0|/A", "B|0|/A/B", "C|1|/A/B/C", "D|0|/A/D"}},
        {loop + "select conta, level from ciclo start with conta = 'C' connect by nocycle prior conta = superior"
                " order siblings by conta",
         {"C|1", "A|2", "B|3", "D|3"}},
    });
    EXPECT_EQ(errorOf(loop + "select connect_by_iscycle from ciclo connect by prior conta = superior"),
              "ORA-30930: NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn");
}

// Oracle's refusals ("Hierarchical Query Pseudocolumns": valid only in
// hierarchical queries; "SELECT": ORDER SIBLINGS BY needs CONNECT BY), and
// the shapes this database refuses by name rather than answer otherwise.
TEST_F(HierarchicalQueryTest, RefusedShapes) {
    EXPECT_EQ(errorOf("select level from dual"), "ORA-01788: CONNECT BY clause required in this query block");
    EXPECT_EQ(errorOf("select 1 from dual order siblings by 1"), "ORA-30929: ORDER SIBLINGS BY clause not allowed here");
    struct Refused {
        std::string sql;
        const char *words;
    } cases[] = {
        {"select 1 from dual a, dual b connect by level <= 2", "junção"},
        {"select * from dual connect by level <= 2", "SELECT *"},
        {"select d.* from dual d connect by level <= 2", "SELECT *"},
        {"select prior conta" + std::string(kChart) + "connect by" + kParent, "PRIOR fora do CONNECT BY"},
        {std::string(kLoop) + "select connect_by_isleaf from ciclo connect by nocycle prior conta = superior",
         "CONNECT_BY_ISLEAF com NOCYCLE"},
        {"select conta" + std::string(kChart) + "where rownum < 3 connect by" + kParent, "ROWNUM"},
        {"select level from dual connect by rownum <= 3", "ROWNUM"},
        {"select rownum, level from dual connect by level <= 3", "ROWNUM"},
    };
    for (const Refused &c : cases) {
        const std::string error = errorOf(c.sql);
        EXPECT_NE(error.find("não suportad"), std::string::npos) << c.sql << ": " << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.sql << ": " << error;
        EXPECT_NE(error.find("linha 1, coluna"), std::string::npos) << c.sql << ": " << error;
    }
}

}  // namespace
