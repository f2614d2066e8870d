// FETCH FIRST n PERCENT ROWS and FETCH ... WITH TIES, with OFFSET, on the
// connection the product really opens. Expectations come from Oracle
// Database SQL Language Reference, "SELECT", row_limiting_clause, worked
// out by hand over the ten rows of kValores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

// Ten values sorted 10, 20, 20, 30, 30, 30, 40, 50, 60, NULL (NULL last
// ascending), numbered in that order.
const std::string kValores =
    "with t as ("
    " select 1 n, 10 v from dual union all select 2, 20 from dual union all select 3, 20 from dual union all"
    " select 4, 30 from dual union all select 5, 30 from dual union all select 6, 30 from dual union all"
    " select 7, 40 from dual union all select 8, 50 from dual union all select 9, 60 from dual union all"
    " select 10, null from dual) ";

class RowLimitingTest : public conferencia::testing::ProductConnectionTest {
protected:
    RowLimitingTest() : ProductConnectionTest("row_limiting.db") {}

    static void expectRows(const std::vector<Expected> &cases) { ProductConnectionTest::expectRows(cases, kValores); }
};

// WITH TIES adds the rows whose sort keys equal the last row's; after
// OFFSET the count starts at the row after the offset. Without ORDER BY no
// row is added. ORDER BY's NULL placement and its aliases and positions
// hold as for the sort itself ("SELECT", order_by_clause).
TEST_F(RowLimitingTest, WithTiesAddsTheRowsEqualToTheLast) {
    expectRows({
        {"select v from t order by v fetch first 2 rows only", "10;20"},
        {"select v from t order by v fetch first 2 rows with ties", "10;20;20"},
        {"select v from t order by v fetch first 4 rows with ties", "10;20;20;30;30;30"},
        {"select v from t order by v fetch first 3 rows with ties", "10;20;20"},
        {"select v from t order by v offset 1 rows fetch next 2 rows with ties", "20;20"},
        {"select v from t order by v offset 2 rows fetch next 2 rows with ties", "20;30;30;30"},
        {"select v from t order by v offset 9 rows fetch next 5 rows with ties", "<null>"},
        {"select v from t order by v fetch first 0 rows with ties", ""},
        {"select v from t order by v desc fetch first 1 row with ties", "<null>"},
        {"select v from t order by v desc nulls last fetch first 2 rows with ties", "60;50"},
        {"select v valor from t order by valor fetch first 2 rows with ties", "10;20;20"},
        {"select n, v from t order by 2 fetch first 5 rows with ties", "1|10;2|20;3|20;4|30;5|30;6|30"},
        {"select count(*) from (select n from t fetch first 3 rows with ties)", "3"},
        // Grouped rows rank by their aggregates.
        {"select v, count(*) from t group by v order by count(*) desc fetch first 1 row with ties", "30|3"},
        {"select count(*) from (select v, count(*) c from t group by v order by c fetch first 1 row with ties)", "5"},
    });
}

// percent PERCENT returns that share of all the query's rows, rounded up
// (5 percent of 14 rows is 1 row); OFFSET skips first. WITH TIES adds the
// ties of the last of them.
TEST_F(RowLimitingTest, PercentIsAShareOfAllTheRowsRoundedUp) {
    expectRows({
        {"select v from t order by v fetch first 25 percent rows only", "10;20;20"},
        {"select v from t order by v fetch first 20 percent rows only", "10;20"},
        {"select v from t order by v fetch first 35 percent rows with ties", "10;20;20;30;30;30"},
        {"select v from t order by v fetch first 0 percent rows only", ""},
        {"select v from t order by v fetch first -5 percent rows only", ""},
        {"select v from t order by v offset 8 rows fetch first 50 percent rows only", "60;<null>"},
        {"select count(*) from (select n from t fetch first 100 percent rows only)", "10"},
        {"select count(*) from (select n from t where n > 10 fetch first 50 percent rows only)", "0"},
    });
}

// Refused by name where the translation has no form for them.
TEST_F(RowLimitingTest, UnsupportedCombinationsAreRefusedByName) {
    for (const char *sql : {"select v from t union all select v from t order by 1 fetch first 2 rows with ties",
                            "select distinct v from t order by v fetch first 2 rows with ties",
                            "select v from t offset 10 percent rows"}) {
        const std::string error = errorOf(kValores + sql);
        EXPECT_NE(error.find("não é suportado"), std::string::npos) << sql << ": " << error;
        EXPECT_NE(error.find("coluna"), std::string::npos) << sql << ": " << error;
    }
}

}  // namespace
