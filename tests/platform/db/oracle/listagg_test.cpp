// LISTAGG ... WITHIN GROUP (ORDER BY ...), as an aggregate and as an
// analytic function, on the connection the product really opens.
// Expectations come from Oracle Database SQL Language Reference, page
// "LISTAGG" unless another is named, worked out by hand over the few rows
// of kLancamentos.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postings_sample.h"
#include "product_connection_test.h"

using namespace conferencia;

namespace {

using conferencia::testing::kLancamentos;

class ListaggTest : public conferencia::testing::ProductConnectionTest {
protected:
    ListaggTest() : ProductConnectionTest("listagg.db") {}

    static void expectRows(const std::vector<Expected> &cases) { ProductConnectionTest::expectRows(cases, kLancamentos); }
};

// The values of each group in the order of WITHIN GROUP, the delimiter
// between them (none when left out); NULL values are left out, DISTINCT
// keeps each value once; a group of no value gives NULL. A number becomes
// text as TO_CHAR writes it, a date in the session's NLS_DATE_FORMAT
// ("Implicit Data Conversion"). ORDER BY sorts NULL last ascending and
// first descending unless NULLS FIRST / LAST says otherwise ("SELECT",
// order_by_clause).
TEST_F(ListaggTest, ValuesOfEachGroupInTheOrderOfWithinGroup) {
    expectRows({
        {"select listagg(filial, ',') within group (order by filial) from lanc", "RJ,SP,SP,SP"},
        {"select conta, listagg(filial, '; ') within group (order by valor desc) nomes from lanc group by conta"
         " order by conta",
         "1.1|SP; RJ; SP;2.1|SP"},
        {"select listagg(distinct filial, ',') within group (order by filial) from lanc", "RJ,SP"},
        {"select listagg(all natureza) within group (order by natureza) from lanc", "CCDDD"},
        {"select listagg(valor, '/') within group (order by valor) from lanc", "1/2.5/5/7/10"},
        {"select listagg(date '2026-02-28', ',') within group (order by 1) from dual", "28-FEB-26"},
        {"select listagg(conta || '-' || filial, ',') within group (order by filial nulls first, valor) from lanc",
         "2.1-,1.1-RJ,1.1-SP,2.1-SP,1.1-SP"},
        {"select listagg(conta || '-' || filial, ',') within group (order by filial desc, valor) from lanc",
         "2.1-,1.1-SP,2.1-SP,1.1-SP,1.1-RJ"},
        {"select listagg(filial, ',') within group (order by filial) from lanc where filial is null", "<null>"},
        {"select listagg(filial, ',' on overflow error) within group (order by filial) from lanc", "RJ,SP,SP,SP"},
        // Beside ROLLUP ("SELECT", group_by_clause): each set's rows.
        {"select conta, listagg(filial, ',') within group (order by filial) from lanc group by rollup(conta)"
         " order by conta",
         "1.1|RJ,SP,SP;2.1|SP;<null>|RJ,SP,SP,SP"},
    });
}

// As an analytic function LISTAGG takes only the query_partition_clause:
// each row gets its partition's list ("Analytic Functions").
TEST_F(ListaggTest, OverPartitionGivesEachRowItsPartitionsList) {
    expectRows({
        {"select conta, valor, listagg(filial, ',') within group (order by filial) over (partition by conta) from lanc"
         " order by conta, valor",
         "1.1|2.5|RJ,SP,SP;1.1|5|RJ,SP,SP;1.1|10|RJ,SP,SP;2.1|1|SP;2.1|7|SP"},
        {"select count(*), max(l) from (select listagg(natureza) within group (order by valor) over () l from lanc)",
         "5|DDCCD"},
    });
}

// The result is a VARCHAR2 of at most 4000 bytes ("Data Types",
// MAX_STRING_SIZE = STANDARD): beyond it ORA-01489, as ON OVERFLOW ERROR,
// the default, says.
TEST_F(ListaggTest, ResultBeyondFourThousandBytesIsOra01489) {
    expectRows({{"select length(listagg(rpad(conta, 1000, 'x')) within group (order by conta)) from lanc"
                 " where filial = 'SP' or filial is null",
                 "4000"}});
    for (const char *sql : {"select listagg(rpad(conta, 1000, 'x'), ',') within group (order by conta) from lanc",
                            // Four values of 1000 bytes and one of 1: a byte too many.
                            "select listagg(rpad(conta, case when valor = 1 then 1 else 1000 end, 'x'))"
                            " within group (order by conta) from lanc"})
        EXPECT_EQ(errorOf(kLancamentos + sql), "ORA-01489: result of string concatenation is too long") << sql;
}

// Oracle's refusals: WITHIN GROUP is part of LISTAGG (ORA-02000 without
// it), its OVER takes no ORDER BY (ORA-30487), the select list beside it
// names grouped columns only (ORA-00979, ORA-00937 without GROUP BY,
// "SELECT", group_by_clause). ON OVERFLOW TRUNCATE and the other ordered
// aggregates are refused by name.
TEST_F(ListaggTest, RefusalsNameTheirCause) {
    struct Refused {
        const char *sql;
        const char *error;
    } cases[] = {
        {"select listagg(filial, ',') from lanc", "ORA-02000: missing WITHIN keyword"},
        {"select listagg(filial, ',') within group (order by filial) over (order by valor) from lanc",
         "ORA-30487: ORDER BY not allowed here"},
        {"select conta, filial, listagg(natureza) within group (order by natureza) from lanc group by conta",
         "ORA-00979: not a GROUP BY expression"},
        {"select conta, listagg(natureza) within group (order by natureza) from lanc",
         "ORA-00937: not a single-group group function"},
        {"select listagg(filial, ',', ';') within group (order by filial) from lanc", "ORA-00909: invalid number of arguments"},
    };
    for (const Refused &c : cases) EXPECT_EQ(errorOf(kLancamentos + c.sql), c.error) << c.sql;
    struct Named {
        const char *sql;
        const char *construct;
    } named[] = {
        {"select listagg(filial, ',' on overflow truncate) within group (order by filial) from lanc", "ON OVERFLOW TRUNCATE"},
        {"select percentile_cont(0.5) within group (order by valor) from lanc", "WITHIN GROUP"},
    };
    for (const Named &c : named) {
        const std::string error = errorOf(kLancamentos + c.sql);
        EXPECT_NE(error.find(c.construct), std::string::npos) << error;
        EXPECT_NE(error.find("não é suportado"), std::string::npos) << error;
        EXPECT_NE(error.find("coluna"), std::string::npos) << error;
    }
}

}  // namespace
