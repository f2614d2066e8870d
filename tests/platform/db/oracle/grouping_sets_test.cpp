// GROUP BY ROLLUP, CUBE and GROUPING SETS with GROUPING, GROUPING_ID and
// GROUP_ID, on the connection the product really opens. Expectations come
// from Oracle Database SQL Language Reference, the pages named by each test,
// worked out by hand over the few rows of kLancamentos.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postings_sample.h"
#include "product_connection_test.h"

using namespace conferencia;

namespace {

using conferencia::testing::kLancamentos;

class GroupingSetsTest : public conferencia::testing::ProductConnectionTest {
protected:
    GroupingSetsTest() : ProductConnectionTest("grouping_sets.db") {}

    static void expectRows(const std::vector<Expected> &cases) { ProductConnectionTest::expectRows(cases, kLancamentos); }
};

// "SELECT", group_by_clause: ROLLUP groups by each leading part of its list
// (n + 1 sets), CUBE by every combination (2^n), GROUPING SETS by the sets
// written; a composite column (a, b) is one unit; "GROUP BY a, ROLLUP(b)"
// is the cross product. The rolled-up columns are NULL in the subtotals,
// and ORDER BY sorts NULL last ascending ("SELECT", order_by_clause).
// "GROUPING": 1 where the row's set leaves the expression out, else 0.
// "GROUPING_ID": the GROUPING bits of its arguments, the first the most
// significant.
TEST_F(GroupingSetsTest, SubtotalRowsCarryNullInTheRolledUpColumns) {
    expectRows({
        {"select conta, filial, sum(valor), grouping(conta), grouping(filial) from lanc"
         " group by rollup(conta, filial) order by conta, filial, grouping(filial)",
         "1.1|RJ|5|0|0;1.1|SP|12.5|0|0;1.1|<null>|17.5|0|1;2.1|SP|7|0|0;2.1|<null>|1|0|0;2.1|<null>|8|0|1;"
         "<null>|<null>|25.5|1|1"},
        {"select conta, filial, sum(valor), grouping_id(conta, filial) gid from lanc"
         " group by cube(conta, filial) order by gid, conta, filial",
         "1.1|RJ|5|0;1.1|SP|12.5|0;2.1|SP|7|0;2.1|<null>|1|0;1.1|<null>|17.5|1;2.1|<null>|8|1;"
         "<null>|RJ|5|2;<null>|SP|19.5|2;<null>|<null>|1|2;<null>|<null>|25.5|3"},
        {"select conta, filial, sum(valor) from lanc group by grouping sets ((conta, filial), (conta), ())"
         " order by conta, filial, grouping(filial)",
         "1.1|RJ|5;1.1|SP|12.5;1.1|<null>|17.5;2.1|SP|7;2.1|<null>|1;2.1|<null>|8;<null>|<null>|25.5"},
        // ROLLUP inside GROUPING SETS gives its sets among the others.
        {"select conta, filial, sum(valor) from lanc group by grouping sets (rollup(conta), filial)"
         " order by grouping(conta), grouping(filial), conta, filial",
         "1.1|<null>|17.5;2.1|<null>|8;<null>|RJ|5;<null>|SP|19.5;<null>|<null>|1;<null>|<null>|25.5"},
        // A plain column beside ROLLUP is in every set.
        {"select conta, natureza, sum(valor) from lanc group by conta, rollup(natureza) order by conta, natureza",
         "1.1|C|5;1.1|D|12.5;1.1|<null>|17.5;2.1|C|7;2.1|D|1;2.1|<null>|8"},
        // A composite column rolls up as one.
        {"select conta, filial, sum(valor) from lanc group by rollup((conta, filial)) order by conta, filial",
         "1.1|RJ|5;1.1|SP|12.5;2.1|SP|7;2.1|<null>|1;<null>|<null>|25.5"},
        {"select t.conta, count(*) from lanc t group by rollup(conta) order by t.conta", "1.1|3;2.1|2;<null>|5"},
        // DESC sorts NULL first.
        {"select conta, sum(valor) from lanc group by rollup(conta) order by conta desc", "<null>|25.5;2.1|8;1.1|17.5"},
        // Closing scripts label the totals.
        {"select decode(grouping(conta), 1, 'TOTAL', conta) rotulo, sum(valor) from lanc group by rollup(conta)"
         " order by grouping(conta), conta",
         "1.1|17.5;2.1|8;TOTAL|25.5"},
        // A grouped expression, not only a column.
        {"select substr(conta, 1, 1) grupo, sum(valor) from lanc group by rollup(substr(conta, 1, 1)) order by 1",
         "1|17.5;2|8;<null>|25.5"},
    });
}

// "SELECT", group_by_clause and HAVING: HAVING and the aggregates see the
// rows of each set; DISTINCT of the select list works on the result rows.
// "COUNT": COUNT(DISTINCT expr) counts the distinct non-null values.
// "GROUP_ID": 0 for the first of equal sets, 1 for the next.
TEST_F(GroupingSetsTest, HavingDistinctAndAggregatesSeeEachSet) {
    expectRows({
        {"select conta, count(distinct filial), sum(valor) from lanc"
         " group by grouping sets ((conta, filial), (conta), ()) having grouping(filial) = 1 order by conta",
         "1.1|2|17.5;2.1|1|8;<null>|2|25.5"},
        {"select conta, sum(valor) from lanc group by rollup(conta) having sum(valor) > 10 order by conta",
         "1.1|17.5;<null>|25.5"},
        {"select distinct grouping(filial) from lanc group by rollup(conta, filial) order by 1", "0;1"},
        {"select count(filial), max(filial) from lanc group by rollup(conta) having grouping(conta) = 1", "4|SP"},
        {"select conta, group_id(), sum(valor) from lanc group by conta, rollup(conta) order by conta, 2",
         "1.1|0|17.5;1.1|1|17.5;2.1|0|8;2.1|1|8"},
        // GROUPING in a plain GROUP BY: every column grouped.
        {"select conta, grouping(conta) from lanc group by conta order by conta", "1.1|0;2.1|0"},
        // An analytic function over the grouped rows.
        {"select conta, sum(valor), sum(sum(valor)) over (partition by grouping(conta)) from lanc"
         " group by rollup(conta) order by conta",
         "1.1|17.5|25.5;2.1|8|25.5;<null>|25.5|25.5"},
        // The empty set alone is the grand total; for no input there is no
        // row, not even the grand total (a GROUP BY is there).
        {"select count(*), sum(valor) from lanc group by ()", "5|25.5"},
        {"select count(*) from lanc where 1 = 0 group by ()", ""},
        {"select count(*) from lanc where 1 = 0 group by rollup(conta)", ""},
    });
}

// "SELECT", group_by_clause: the select list names only grouping
// expressions, aggregates and constants (ORA-00979); "GROUPING": its
// argument is one of the GROUP BY expressions.
TEST_F(GroupingSetsTest, ColumnsNeitherGroupedNorAggregatedAreRefused) {
    struct Refused {
        const char *sql;
        const char *error;
    } cases[] = {
        {"select conta, filial, sum(valor) from lanc group by rollup(conta)", "ORA-00979: not a GROUP BY expression"},
        {"select conta, sum(valor) from lanc group by cube(filial)", "ORA-00979: not a GROUP BY expression"},
        {"select conta, grouping(natureza) from lanc group by rollup(conta)", "ORA-00979: not a GROUP BY expression"},
        {"select conta, grouping(conta, filial) from lanc group by rollup(conta, filial)",
         "ORA-00909: invalid number of arguments"},
    };
    for (const Refused &c : cases) EXPECT_EQ(errorOf(kLancamentos + c.sql), c.error) << c.sql;
}

// The product's own tables, joined with (+) ("Joins", outer joins): the
// subtotal per company and the grand total agree with the plain totals.
TEST_F(GroupingSetsTest, RollupOverTheServersTablesWithAnOuterJoin) {
    const std::string perCompany =
        rowsOf("select codigo_empresa, count(*) from norva_fin.titulo_receber group by codigo_empresa order by 1");
    const std::string total = rowsOf("select count(*) from norva_fin.titulo_receber");
    ASSERT_FALSE(perCompany.empty());
    EXPECT_EQ(rowsOf("select t.codigo_empresa, count(*) from norva_fin.titulo_receber t"
                     " group by rollup(t.codigo_empresa) order by 1"),
              perCompany + ";<null>|" + total);
    EXPECT_EQ(rowsOf("select t.codigo_empresa, count(*) from norva_fin.titulo_receber t, norva_fin.titulo_receber u"
                     " where t.sequencial_titulo_receber = u.sequencial_titulo_receber(+)"
                     " group by rollup(t.codigo_empresa) order by 1"),
              perCompany + ";<null>|" + total);
}

}  // namespace
