// The grouping check in ORDER BY and in subqueries, on the connection the
// product really opens. Oracle Database SQL Language Reference, SELECT,
// "group_by_clause": the select list, HAVING and ORDER BY of a grouped
// query hold constants, aggregate and analytic functions, USER, UID,
// SYSDATE and expressions identical to or built of GROUP BY's expressions;
// anything else is ORA-00979, and ORA-00937 where aggregates group the rows
// without GROUP BY (Error Messages, ORA-00979 and ORA-00937). ORDER BY may
// name a select-list alias or position ("order_by_clause"). A subquery sees
// the group through the columns it takes from the grouped query.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

class GroupingScopesTest : public conferencia::testing::ProductConnectionTest {
protected:
    GroupingScopesTest() : ProductConnectionTest("grouping.db") {}

    static std::string outcomeOf(const std::string &sql) {
        const std::optional<db::DbError> error = errorRaisedBy(sql);
        return error ? error->message() : "<rows>";
    }
};

TEST_F(GroupingScopesTest, OrderByOfAGroupedQuerySortsByWhatTheGroupsHold) {
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select uf, count(*) from norva_fis.empresa group by uf order by codigo_empresa",
         "ORA-00979: not a GROUP BY expression"},
        {"select uf, count(*) from norva_fis.empresa group by uf order by count(*) desc, razao_social",
         "ORA-00979: not a GROUP BY expression"},
        {"select count(*) from norva_fis.empresa order by codigo_empresa", "ORA-00937: not a single-group group function"},
        // Grouped expressions, aggregates, aliases and positions.
        {"select uf, count(*) from norva_fis.empresa group by uf order by uf", "<rows>"},
        {"select uf, count(*) from norva_fis.empresa group by uf order by count(*) desc, 1", "<rows>"},
        {"select uf u, count(*) n from norva_fis.empresa group by uf order by u, n desc", "<rows>"},
        {"select uf from norva_fis.empresa group by uf order by max(codigo_empresa) nulls last", "<rows>"},
        {"select uf, count(*) from norva_fis.empresa group by uf order by nvl(uf, '-')", "<rows>"},
        {"select count(*) from norva_fis.empresa order by 1", "<rows>"},
        // Not a grouped query: ORDER BY sorts by any column.
        {"select razao_social from norva_fis.empresa order by uf, codigo_empresa", "<rows>"},
        // The ORDER BY of a compound query sorts its result's columns.
        {"select uf, count(*) from norva_fis.empresa group by uf union all "
         "select uf, 0 from norva_fis.empresa group by uf order by 1",
         "<rows>"},
    };
    for (const Case &c : cases) EXPECT_EQ(outcomeOf(c.sql), c.expected) << c.sql;
}

TEST_F(GroupingScopesTest, ASubqueryTakesOnlyGroupedColumnsOfTheGroupedQuery) {
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select e.uf, (select count(*) from norva_fin.cliente c where c.uf = e.razao_social) "
         "from norva_fis.empresa e group by e.uf",
         "ORA-00979: not a GROUP BY expression"},
        {"select e.uf from norva_fis.empresa e group by e.uf "
         "having exists (select 1 from dual where e.codigo_empresa > 0)",
         "ORA-00979: not a GROUP BY expression"},
        {"select e.uf from norva_fis.empresa e group by e.uf "
         "order by (select count(*) from norva_fin.cliente c where c.uf = e.razao_social)",
         "ORA-00979: not a GROUP BY expression"},
        {"select count(*), (select max(c.codigo_cliente) from norva_fin.cliente c where c.uf = e.uf) "
         "from norva_fis.empresa e",
         "ORA-00937: not a single-group group function"},
        // Grouped columns, the subquery's own tables, and names it may own.
        {"select e.uf, (select count(*) from norva_fin.cliente c where c.uf = e.uf) from norva_fis.empresa e group by e.uf",
         "<rows>"},
        {"select e.uf from norva_fis.empresa e group by e.uf "
         "having (select count(*) from norva_fin.cliente c where c.uf = e.uf) >= 0",
         "<rows>"},
        {"select e.uf, (select count(*) from norva_fis.empresa e where e.codigo_empresa > 0) "
         "from norva_fis.empresa e group by e.uf",
         "<rows>"},
        {"select uf, (select count(*) from norva_fin.cliente c where c.uf = uf) from norva_fis.empresa group by uf",
         "<rows>"},
        // The WHERE of a grouped query sees rows, not groups.
        {"select e.uf, count(*) from norva_fis.empresa e "
         "where exists (select 1 from dual where e.codigo_empresa > 0) group by e.uf",
         "<rows>"},
    };
    for (const Case &c : cases) EXPECT_EQ(outcomeOf(c.sql), c.expected) << c.sql;
}

}  // namespace
