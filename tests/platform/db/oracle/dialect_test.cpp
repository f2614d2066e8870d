// The everyday Oracle dialect beyond the consultation's statements: each
// case is a statement and Oracle's answer to it (the examples of Oracle's SQL
// Language Reference where it gives one).

#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

using db::DbError;
using db::ErrorCategory;

// Rows joined: values by "|", rows by ";".
std::string joined(const Rows &rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) out += ';';
        for (std::size_t c = 0; c < rows[r].size(); ++c) out += (c ? "|" : "") + rows[r][c];
    }
    return out;
}

// T(G, N, X): five rows in insertion order, X null in one of them.
void createNumbers(TestDatabase &db) {
    db.exec("CREATE TABLE T (G TEXT, N NUMBER, X NUMBER);"
            "INSERT INTO T VALUES ('a', 1, 10), ('a', 2, NULL), ('b', 3, 30), ('b', 4, 30), ('b', 5, 20)");
}

struct Case {
    const char *name;
    const char *sql;
    const char *expected;  // rows as joined() writes them
};

class DialectTest : public ::testing::TestWithParam<Case> {};

TEST_P(DialectTest, GivesOraclesAnswer) {
    TestDatabase db;
    createNumbers(db);
    EXPECT_EQ(joined(db.query(GetParam().sql, {{"n", 2LL}})), GetParam().expected) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Functions, DialectTest,
    ::testing::Values(
        Case{"InstrOccurrence", "select instr('CORPORATE FLOOR', 'OR', 3, 2) from dual", "14"},
        Case{"InstrBackwards", "select instr('CORPORATE FLOOR', 'OR', -3, 2) from dual", "2"},
        Case{"InstrMissing", "select instr('abc', 'z') || ',' || instr('abc', 'c', 0) from dual", "0,0"},
        Case{"InstrCountsCharacters", "select instr('ação', 'o') from dual", "4"},
        Case{"Lpad", "select lpad('Page 1', 15, '*.') from dual", "*.*.*.*.*Page 1"},
        Case{"Rpad", "select rpad('MORRISON', 12, 'ab') from dual", "MORRISONabab"},
        Case{"LpadCuts", "select lpad('abc', 2) || '|' || lpad(5, 3, '0') || '|' || rpad('x', 3) || '|' from dual",
             "ab|005|x  |"},
        Case{"PadToZeroIsNull", "select nvl(lpad('abc', 0), 'nulo') from dual", "nulo"},
        Case{"Replace", "select replace('JACK and JUE', 'J', 'BL') from dual", "BLACK and BLUE"},
        Case{"ReplaceRemoves", "select replace('abcb', 'b') || '|' || replace('abc', null, 'x') from dual", "ac|abc"},
        Case{"Translate", "select translate('SQL*Plus User''s Guide', ' */''', '___') from dual",
             "SQL_Plus_Users_Guide"},
        Case{"TranslateLicense", "select translate('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                                 "'9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX') from dual",
             "9XXX999"},
        Case{"Initcap", "select initcap('the soap') from dual", "The Soap"},
        Case{"InitcapAccents", "select initcap('JOÃO DA SILVA-são paulo') from dual", "João Da Silva-São Paulo"},
        Case{"UpperAccents", "select upper('ação é ñandú') from dual", "AÇÃO É ÑANDÚ"},
        Case{"LowerAccents", "select lower('AÇÃO ÉÊ') from dual", "ação éê"},
        Case{"LtrimSet", "select ltrim('<=====>BROWNING<=====>', '<>=') from dual", "BROWNING<=====>"},
        Case{"RtrimSet", "select rtrim('BROWNING: ./=./=./=./=./=.=', '/=.') from dual", "BROWNING: "},
        Case{"TrimLeadingZeros", "select trim(leading 0 from '0009872348900') from dual", "9872348900"},
        Case{"TrimForms",
             "select trim(trailing 'x' from 'xaxx') || '|' || trim(both 'x' from 'xaxx') || '|' || "
             "trim('x' from 'xax') || '|' || trim(leading from '  a ') || '|' from dual",
             "xa|a|a|a |"},
        Case{"TrimToNothingIsNull", "select nvl(trim('x' from 'xxx'), 'nulo') from dual", "nulo"},
        Case{"Length", "select length('CANDIDE') || ',' || length('ação') || ',' || length(0.5) from dual", "7,4,2"},
        Case{"ChrAscii", "select chr(67) || chr(65) || chr(84) || ascii('Q') from dual", "CAT81"},
        Case{"ChrAsciiUtf8", "select chr(50087) || ascii('ç') from dual", "ç50087"},
        Case{"Remainder", "select remainder(11, 4) || ',' || remainder(10, 4) || ',' || remainder(-11, 4) from dual",
             "-1,2,1"},
        Case{"RemainderDecimal", "select remainder(0.3, 0.1) from dual", "0"},
        Case{"Nvl2CoalesceNullif",
             "select nvl2(null, 'a', 'b') || coalesce(null, null, 'c') || nvl(nullif(1, 1), 0) from dual", "bc0"},
        Case{"GreatestLeast", "select greatest('HARRY', 'HARRIOT', 'HAROLD') || least(3, 1, 2) from dual", "HARRY1"},
        Case{"CeilFloor", "select ceil(15.7) || ',' || floor(15.7) || ',' || ceil(-15.7) || ',' || floor(-15.7) from dual",
             "16,15,-15,-16"},
        Case{"CeilOnDecimalValue", "select ceil(0.1 * 3) from dual", "1"},
        Case{"PowerSqrt", "select power(3, 2) || ',' || power(2, -1) || ',' || sqrt(26) from dual",
             "9,.5,5.09901951359278"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Constructs, DialectTest,
    ::testing::Values(
        Case{"With", "with u as (select n from t where g = 'b') select sum(n) from u", "12"},
        Case{"WithTwoAndColumns",
             "with a (k) as (select 1 from dual), b as (select k + 1 k from a) select a.k, b.k from a, b", "1|2"},
        Case{"WithInSubquery", "select (with a as (select 7 v from dual) select v from a) from dual", "7"},
        Case{"FetchFirst", "select n from t order by n desc fetch first 2 rows only", "5;4"},
        Case{"OffsetFetchNext", "select n from t order by n desc offset 1 rows fetch next 2 rows only", "4;3"},
        Case{"FetchFirstRow", "select n from t order by n fetch first row only", "1"},
        Case{"OffsetAlone", "select n from t order by n offset 3 rows", "4;5"},
        Case{"FetchParameter", "select n from t order by n fetch first :n rows only", "1;2"},
        Case{"FetchNegativeIsNothing", "select count(*) from (select n from t fetch first -1 rows only)", "0"},
        Case{"RownumLimit", "select n from t where rownum <= 3", "1;2;3"},
        Case{"RownumLessThan", "select n from t where rownum < 3 and g = 'b'", "3;4"},
        Case{"RownumParameter", "select n from t where :n >= rownum", "1;2"},
        Case{"RownumOne", "select n from t where rownum = 1", "1"},
        Case{"RownumTwoIsNothing", "select count(*) from t where rownum = 2", "0"},
        Case{"RownumGreaterIsNothing", "select count(*) from t where rownum > 1", "0"},
        Case{"RownumBeforeCount", "select count(*) from t where rownum <= 3", "3"},
        Case{"RownumBeforeOrderBy", "select n from t where n > 1 and rownum <= 2 order by n desc", "3;2"},
        Case{"RownumBeforeGroupBy", "select g, count(*) from t where rownum <= 3 group by g order by g", "a|2;b|1"},
        Case{"RownumTopN", "select n from (select n from t order by n desc) where rownum <= 2", "5;4"},
        Case{"RownumInSelectList", "select rownum, n from (select n from t order by n desc) where rownum < 3",
             "1|5;2|4"},
        Case{"RownumBetween", "select count(*) from t where n between 2 and 4 and rownum <= 2", "2"},
        Case{"RowNumber", "select g, n, row_number() over (partition by g order by n desc) from t order by g, n",
             "a|1|2;a|2|1;b|3|3;b|4|2;b|5|1"},
        Case{"RankWithTies", "select n, rank() over (order by x desc), dense_rank() over (order by x desc) from t "
                             "where x is not null order by n",
             "1|4|3;3|1|1;4|1|1;5|3|2"},
        Case{"RunningSum", "select n, sum(n) over (order by n) from t order by n", "1|1;2|3;3|6;4|10;5|15"},
        Case{"SumOverPartition", "select distinct g, sum(n) over (partition by g) from t order by g", "a|3;b|12"},
        Case{"WindowNullsLast", "select n from (select n, row_number() over (order by x) r from t) where r = 5", "2"},
        Case{"LagLead", "select n, lag(n) over (order by n), lead(n, 2, 0) over (order by n) from t where n <= 3 order by n",
             "1|<null>|3;2|1|0;3|2|0"},
        Case{"QQuoteBrackets", "select q'[it's]' || q'{a}b}' || Q'!x!' || nq'<y>' from dual", "it'sa}bxy"},
        Case{"QQuoteHidesParameter", "select q'[:n]' from dual", ":n"},
        Case{"QuotedAliasExact", "select \"v\" from (select 1 \"v\" from dual) where \"v\" = 1", "1"}),
    [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    const char *sql;
    const char *message;  // part of the error's text
};

class DialectFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DialectFailureTest, FailsAsOracleDoes) {
    TestDatabase db;
    createNumbers(db);
    try {
        db.query(GetParam().sql);
        FAIL() << "no error for " << GetParam().sql;
    } catch (const DbError &e) {
        EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.message();
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, DialectFailureTest,
    ::testing::Values(
        FailureCase{"SqrtOfNegative", "select sqrt(-1) from dual", "ORA-01428: argument '-1' is out of range"},
        FailureCase{"PowerOutOfDomain", "select power(-8, 0.5) from dual", "ORA-01428"},
        FailureCase{"InstrOccurrenceZero", "select instr('a', 'a', 1, 0) from dual", "ORA-01428"},
        FailureCase{"RemainderByZero", "select remainder(1, 0) from dual", "ORA-01476"},
        FailureCase{"TrimSetOfTwo", "select trim('ab' from 'abc') from dual", "ORA-30001"},
        FailureCase{"LpadOfText", "select lpad('a', 'x') from dual", "ORA-01722"},
        FailureCase{"RowNumberWithoutOver", "select row_number() from dual", "missing window specification"},
        FailureCase{"SequenceTheServerLacks", "select norva_fin.seq_titulo.nextval from dual",
                    "ORA-02289: sequence does not exist"},
        FailureCase{"SequenceWithoutSchema", "select seq_titulo.currval from dual", "ORA-02289"},
        FailureCase{"QuotedNameKeepsCase", "select \"g\" from t", "\"g\": invalid identifier"},
        FailureCase{"QuotedQualifiedName", "select t.\"n\" from t", "\"n\": invalid identifier"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QuotedNameTest, QuotedAliasIsFoundWrittenAsDefined) {
    TestDatabase db;
    EXPECT_EQ(joined(db.query("select dummy \"Valor\" from dual order by \"Valor\"")), "X");
    EXPECT_EQ(joined(db.query("select \"Valor\" from (select dummy \"Valor\" from dual)")), "X");
    EXPECT_EQ(joined(db.query("select \"DUMMY\" from \"DUAL\"")), "X");
}

TEST(QQuoteTest, HoldsNoParameter) {
    FakeCatalog catalog;
    const TranslatedStatement t = translate("select q'[:a ' :b]' from dual where :c = 1", catalog);
    EXPECT_EQ(t.parameterNames, (std::vector<std::string>{"c"}));
}

struct HeadingCase {
    const char *name;
    const char *sql;
    std::vector<std::string> headings;
};

class HeadingTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingTest, NamesTheColumnAsOracleDoes) {
    TestDatabase db;
    createNumbers(db);
    db.exec("CREATE TABLE NORVA__SESSAO (EMPRESA NUMERIC, AGORA TEXT)");
    const TranslatedStatement t = translate(GetParam().sql, db.catalog);
    EXPECT_EQ(db.columnNames(t.steps[0]), GetParam().headings) << t.steps[0];
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, HeadingTest,
    ::testing::Values(
        HeadingCase{"Expressions", "select nvl(x, 0), n + 1, count(*) over (), 'abc' from t",
                    {"NVL(X,0)", "N+1", "COUNT(*)OVER()", "'ABC'"}},
        HeadingCase{"ColumnsAndAliases", "select n, t.g, x \"Xis\", n * 2 dobro from t", {"N", "G", "Xis", "DOBRO"}},
        HeadingCase{"ServerFunction", "select NORVA.PKG_NORVA.Get_Empresa, norva.pkg_erro.mensagem_erro('x') from dual",
                    {"NORVA.PKG_NORVA.GET_EMPRESA", "NORVA.PKG_ERRO.MENSAGEM_ERRO('X')"}},
        HeadingCase{"PseudoColumns", "select rownum, sysdate from dual", {"ROWNUM", "SYSDATE"}},
        HeadingCase{"Blanks", "select  upper ( g )  from t", {"UPPER(G)"}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::oracle::test
