// Blank-padded and nonpadded comparison on the connection the product
// really opens. Oracle Database SQL Language Reference, "Data Type
// Comparison Rules", "Blank-Padded and Nonpadded Comparison Semantics":
// blank-padded only when both values are text literals, CHAR values or
// values returned by USER (the shorter gets blanks to the longer's length;
// a blank is less than any character, so 'a' > 'a<tab>'); nonpadded when
// either is VARCHAR2. IN is "= ANY" ("IN Condition"), BETWEEN "x >= low AND
// x <= high" ("BETWEEN Condition"); DECODE ("DECODE") and a simple CASE
// ("CASE Expressions") compare the subject with each search or WHEN value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

class PaddedComparisonTest : public conferencia::testing::ProductConnectionTest {
protected:
    PaddedComparisonTest() : ProductConnectionTest("padded.db") {}

    void SetUp() override {
        ProductConnectionTest::SetUp();
        // One title whose VARCHAR2 number is '02'.
        first = valueOf("select min(sequencial_titulo_receber) from norva_fin.titulo_receber");
        execute("update norva_fin.titulo_receber set numero_titulo = '02' where sequencial_titulo_receber = " + first);
    }

    std::string title() const { return " from norva_fin.titulo_receber where sequencial_titulo_receber = " + first; }

    std::string first;
};

// "Blank-Padded and Nonpadded Comparison Semantics": values returned by USER
// compare blank-padded with a text literal. The session's user is DEMO.
TEST_F(PaddedComparisonTest, UserAgainstALiteralComparesBlankPadded) {
    expectValues({
        {"select count(*) from dual where user = 'DEMO  '", "1"},
        {"select count(*) from dual where 'DEMO ' = user", "1"},
        {"select count(*) from dual where user <> 'DEMO '", "0"},
        {"select count(*) from dual where user < 'DEMO '", "0"},
        {"select count(*) from dual where user >= 'DEMO   '", "1"},
        {"select count(*) from dual where user = 'DEM '", "0"},
        {"select count(*) from dual where user in ('X', 'DEMO   ')", "1"},
        {"select count(*) from dual where user not in ('DEMO ')", "0"},
        {"select count(*) from dual where user between 'DEMO ' and 'DEMO  '", "1"},
        {"select decode(user, 'X', 'não', 'DEMO ', 'sim', 'nada') from dual", "sim"},
        {"select case user when 'DEMO  ' then 'sim' else 'não' end from dual", "sim"},
    });
    // A literal all blanks is a text, not NULL: DEMO is greater.
    expectValues({{"select count(*) from dual where user > '   '", "1"}});
}

// Text literals compare blank-padded wherever they meet: in IN lists, in
// BETWEEN, as DECODE's searches and as a simple CASE's WHEN values.
TEST_F(PaddedComparisonTest, LiteralsInListsBetweenDecodeAndCaseCompareBlankPadded) {
    expectValues({
        {"select count(*) from dual where 'ab ' in ('cd', 'ab')", "1"},
        {"select count(*) from dual where 'ab' in ('ab   ')", "1"},
        {"select count(*) from dual where 'ab' not in ('x', 'ab ')", "0"},
        // Nonpadded 'b ' > 'b'; padded they are equal.
        {"select count(*) from dual where 'b ' between 'a' and 'b'", "1"},
        {"select count(*) from dual where 'b' not between 'b ' and 'c'", "0"},
        // A blank is less than a tab's successor and greater than the tab:
        // padded 'a ' >= 'a<tab>', where nonpadded 'a' < 'a<tab>'.
        {"select count(*) from dual where 'a' between 'a\t' and 'b'", "1"},
        {"select decode('a ', 'a', 'sim', 'não') from dual", "sim"},
        {"select decode('a', 'b', 1, 'a  ', 2, 3) from dual", "2"},
        {"select case 'a' when 'a  ' then 'sim' else 'não' end from dual", "sim"},
        {"select case 'a ' when 'b' then 1 when 'a' then 2 end from dual", "2"},
        // Padding never makes different texts equal.
        {"select count(*) from dual where 'ab' in ('a', 'ab x')", "0"},
        {"select decode('a', 'a b', 'sim', 'não') from dual", "não"},
    });
}

// VARCHAR2 values stay nonpadded, beside literals that are padded among
// themselves: 'ab ' equals the literal 'ab' but not a VARCHAR2 'ab'.
TEST_F(PaddedComparisonTest, Varchar2ValuesStayNonpadded) {
    const std::string t = title();
    expectValues({
        {"select count(*)" + t + " and numero_titulo = '02 '", "0"},
        {"select count(*)" + t + " and numero_titulo in ('02 ', '03')", "0"},
        {"select count(*)" + t + " and numero_titulo between '02 ' and '02 '", "0"},
        {"select decode(numero_titulo, '02 ', 'sim', 'não')" + t, "não"},
        {"select case numero_titulo when '02 ' then 'sim' else 'não' end" + t, "não"},
        {"select count(*)" + t + " and numero_titulo in ('02')", "1"},
        // The literal subject meets a literal (padded) and a VARCHAR2 (not).
        {"select count(*)" + t + " and '02 ' in ('02', numero_titulo)", "1"},
        {"select count(*)" + t + " and '02 ' in ('x', numero_titulo)", "0"},
        {"select decode('02 ', numero_titulo, 'coluna', '02', 'literal', 'nada')" + t, "literal"},
    });
}

// What the translation cannot write exactly is refused by name, with line
// and column, never answered otherwise.
TEST_F(PaddedComparisonTest, ComparisonsPaddingCannotWriteAreRefusedByName) {
    const std::string t = title();
    for (const std::string &sql : {std::string("select count(*) from dual where user > 'DEMO\t'"),
                                   "select count(*)" + t + " and 'b ' between 'b' and numero_titulo"}) {
        const std::string error = errorOf(sql);
        EXPECT_NE(error.find("não suportad"), std::string::npos) << sql << ": " << error;
        EXPECT_NE(error.find("linha 1, coluna "), std::string::npos) << sql << ": " << error;
    }
}

}  // namespace
