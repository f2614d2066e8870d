// Statements built to break the translation: NUL bytes, dangling set
// operators, deep nesting, constructs whose translation could grow out of
// proportion and numbers beyond NUMBER's range. Each gives a clear error (or
// Oracle's answer) at once and in proportion to its size.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "platform/db/db_error.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

using db::DbError;
using db::ErrorCategory;

// The DbError a translation throws, or a failure when it throws none.
DbError translationError(const std::string &sql) {
    FakeCatalog catalog;
    try {
        translate(sql, catalog);
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << sql;
    return DbError(ErrorCategory::Usage, 0, "none");
}

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// ---- NUL bytes

struct NulCase {
    const char *name;
    std::string sql;
    const char *position;
};

// Failures show the statement, its NUL written out.
void PrintTo(const NulCase &c, std::ostream *os) {
    for (char ch : c.sql) *os << (ch == '\0' ? std::string("\\0") : std::string(1, ch));
}

class NulTest : public ::testing::TestWithParam<NulCase> {};

TEST_P(NulTest, IsATranslationErrorNamingItsPlace) {
    const DbError e = translationError(GetParam().sql);
    EXPECT_EQ(e.category(), ErrorCategory::Translation);
    EXPECT_NE(e.message().find("caractere NUL"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find(GetParam().position), std::string::npos) << e.message();
    EXPECT_EQ(e.message().find('\0'), std::string::npos) << "the NUL is shown, not passed on";
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Places, NulTest,
    ::testing::Values(
        NulCase{"InBlockComment", "delete from norva_fin.cliente /* \0 */ where codigo_cliente = -12345"s,
                "linha 1, coluna 34"},
        NulCase{"InLineComment", "select count(*) from dual\n-- \0\nwhere 1 = 0"s, "linha 2, coluna 4"},
        NulCase{"InText", "update t set a = 'x\0' where b = 1"s, "linha 1, coluna 20"},
        NulCase{"BetweenTokens", "select 1 from dual\0 where 1 = 0"s, "linha 1, coluna 19"},
        NulCase{"AtTheEnd", "select 1 from dual\0"s, "linha 1, coluna 19"},
        NulCase{"InBlock", "BEGIN\n  delete from t /*\0*/ where a = 1;\nEND;"s, "linha 2, coluna 19"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- a query that ends where a set operator wants another

struct PlaceCase {
    const char *name;
    const char *sql;
    const char *message;  // what, with line and column
};

void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.sql; }

class DanglingSetOperatorTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DanglingSetOperatorTest, IsATranslationErrorAtTheOperator) {
    const DbError e = translationError(GetParam().sql);
    EXPECT_EQ(e.category(), ErrorCategory::Translation);
    EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.message();
}

INSTANTIATE_TEST_SUITE_P(
    Operators, DanglingSetOperatorTest,
    ::testing::Values(
        PlaceCase{"UnionAll", "select 1 x from dual union all",
                  "operador de conjunto sem consulta depois dele na linha 1, coluna 22"},
        PlaceCase{"Union", "select 1 x from dual\nunion", "operador de conjunto sem consulta depois dele na linha 2, coluna 1"},
        PlaceCase{"MinusThenComment", "select 1 x from dual minus /* nada */\n",
                  "operador de conjunto sem consulta depois dele na linha 1, coluna 22"},
        PlaceCase{"TwoInARow", "select 1 from dual union intersect select 1 from dual",
                  "operador de conjunto sem consulta depois dele na linha 1, coluna 20"},
        PlaceCase{"InSubquery", "select * from (select 1 from dual union all) x",
                  "operador de conjunto sem consulta depois dele na linha 1, coluna 35"},
        PlaceCase{"InInsert", "insert into t (a) select 1 from dual union",
                  "operador de conjunto sem consulta depois dele na linha 1, coluna 38"}),
    [](const auto &info) { return std::string(info.param.name); });

// Other places where the translation looked past the last item of a list.
class PastTheEndTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PastTheEndTest, IsATranslationErrorAtTheRightPlace) {
    const DbError e = translationError(GetParam().sql);
    EXPECT_EQ(e.category(), ErrorCategory::Translation);
    EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.message();
}

INSTANTIATE_TEST_SUITE_P(
    OuterJoins, PastTheEndTest,
    ::testing::Values(
        PlaceCase{"EveryTableOuterAndLastConditionUnmarked", "select 1 from t a where a.x(+) = 1 and 1 = 1",
                  "todas as tabelas do FROM estão em junção externa na linha 1, coluna 28"},
        PlaceCase{"AndAtTheEnd", "select 1 from t a, u b where a.x = b.x(+) and",
                  "condição vazia junto de AND na linha 1, coluna 43"},
        PlaceCase{"AndAtTheStart", "select 1 from t a, u b where and a.x = b.x(+)",
                  "condição vazia junto de AND na linha 1, coluna 30"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- nesting beyond any use

struct NestingCase {
    const char *name;
    const char *prefix;   // before the nesting
    const char *open;     // one level's opening
    const char *inner;    // the innermost operand
    const char *close;    // one level's closing
    const char *suffix;
};

void PrintTo(const NestingCase &c, std::ostream *os) { *os << c.name; }

class DeepNestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(DeepNestingTest, IsATranslationErrorNotAStackOverflow) {
    const NestingCase &c = GetParam();
    const int levels = 20000;
    const std::string sql = c.prefix + repeat(c.open, levels) + c.inner + repeat(c.close, levels) + c.suffix;
    const DbError e = translationError(sql);
    EXPECT_EQ(e.category(), ErrorCategory::Translation);
    EXPECT_NE(e.message().find("instrução aninhada em níveis demais na linha 1, coluna "), std::string::npos) << e.message();
}

TEST_P(DeepNestingTest, IsTranslatedUpToTheLimit) {
    // 200 levels: the deepest the translation takes, and its stack with them.
    const NestingCase &c = GetParam();
    const std::string sql = c.prefix + repeat(c.open, 200) + c.inner + repeat(c.close, 200) + c.suffix;
    FakeCatalog catalog;
    EXPECT_NO_THROW(translate(sql, catalog));
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, DeepNestingTest,
    ::testing::Values(NestingCase{"Brackets", "select ", "(", "1", ")", " from dual"},
                      NestingCase{"Nvl", "select ", "nvl(", "1", ", 0)", " from dual"},
                      NestingCase{"Decode", "select ", "decode(", "1", ", 1, 2, 3)", " from dual"},
                      NestingCase{"Case", "select ", "case when 1 = 1 then ", "1", " end", " from dual"},
                      NestingCase{"Subqueries", "select ", "(select ", "1", " from dual)", " from dual"},
                      NestingCase{"InWhere", "select 1 from dual where ", "(", "1 = 1", ")", ""},
                      NestingCase{"InFrom", "select * from ", "(select * from ", "dual", ")", ""},
                      NestingCase{"Concat", "select ", "'a' || (", "'b'", ")", " from dual"},
                      NestingCase{"Division", "select ", "1 / (", "2", ")", " from dual"},
                      NestingCase{"InBlock", "BEGIN delete from t where a = ", "(", "1", ")", "; END;"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DeepNestingTest, NamesTheFirstBracketTooMany) {
    const std::string sql = "select\n  " + repeat("(", 5000) + "1" + repeat(")", 5000) + " from dual";
    const DbError e = translationError(sql);
    // 200 levels are allowed; the 201st bracket stands in column 203.
    EXPECT_NE(e.message().find("instrução aninhada em níveis demais na linha 2, coluna 203"), std::string::npos)
        << e.message();
}

// ---- growth of the translation

TEST(DecodeGrowthTest, NestedDecodesTranslateInProportion) {
    // Each level nests the next in DECODE's first argument, which today's
    // translation copied once per search pair.
    std::string sql = "x";
    for (int i = 0; i < 60; ++i) sql = "decode(" + sql + ", 1, 2, 3, 4)";
    sql = "select " + sql + " from dual";
    FakeCatalog catalog;
    const TranslatedStatement t = translate(sql, catalog);
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_LT(t.steps[0].size(), 20 * sql.size()) << t.steps[0].size() << " bytes from " << sql.size();
}

TEST(DecodeGrowthTest, ManySearchPairsTranslateInProportion) {
    std::string sql = "select decode(nvl(dummy, 'X')";
    for (int i = 0; i < 120; ++i) sql += ", '" + std::to_string(i) + "', " + std::to_string(i);
    sql += ") from dual";
    FakeCatalog catalog;
    const TranslatedStatement t = translate(sql, catalog);
    EXPECT_LT(t.steps[0].size(), 4 * sql.size());
}

TEST(SubqueryTypingGrowthTest, ColumnsNamingTwoColumnsOfTheSubqueryBelowAreTypedOnce) {
    // Each level's columns name both columns of the level below: typing them
    // afresh at every use would take 2^levels steps.
    std::string sql = "select 1 a, 2 b from dual";
    for (int i = 0; i < 60; ++i) sql = "select x.a + x.b a, x.a - x.b b from (" + sql + ") x";
    FakeCatalog catalog;
    const auto start = std::chrono::steady_clock::now();
    TranslatedStatement t;
    ASSERT_NO_THROW(t = translate(sql, catalog));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(t.resultColumns.size(), 2u);
    EXPECT_EQ(t.resultColumns[0].type, ResultColumn::Type::Number);
}

class DecodeValueTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DecodeValueTest, KeepsDecodesMeaning) {
    TestDatabase db;
    db.exec("CREATE TABLE T (N NUMBER, S VARCHAR2(10)); INSERT INTO T VALUES (2, '2'); INSERT INTO T VALUES (NULL, NULL)");
    const Rows rows = db.query(GetParam().sql);
    std::string got;
    for (const Row &row : rows) got += (got.empty() ? "" : ",") + row.at(0);
    EXPECT_EQ(got, GetParam().message) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecodeValueTest,
    ::testing::Values(
        PlaceCase{"ComputedNullMatchesNull", "select decode(nvl(null, null), 1, 'um', null, 'nulo', 'outro') from dual",
                  "nulo"},
        PlaceCase{"ComputedNullSearchMatchesNull", "select decode(1 + null, 2, 'dois', nvl(null, null), 'nulo') from dual",
                  "nulo"},
        PlaceCase{"ComputedValueMatches", "select decode(1 + 1, 1, 'um', 2, 'dois', 'outro') from dual", "dois"},
        PlaceCase{"ComputedDefault", "select decode(abs(-5), 1, 'um', 'outro') from dual", "outro"},
        PlaceCase{"ComputedWithoutDefault", "select nvl(decode(abs(-5), 1, 'um'), 'nulo') from dual", "nulo"},
        PlaceCase{"OnlyTheChosenResultRuns", "select decode(abs(0), 0, -1, 10 / abs(0)) from dual", "-1"},
        PlaceCase{"NestedInFirstArgument",
                  "select decode(decode(decode(1, 1, 2), 2, 3), 3, 'tres', 'outro') from dual", "tres"},
        PlaceCase{"NullNeverMatchesAValue", "select decode(to_number(null), 0, 'zero', 'outro') from dual", "outro"},
        PlaceCase{"ColumnAgainstText", "select decode(n, '2', 'dois', null, 'nulo', 'outro') from t order by 1",
                  "dois,nulo"},
        PlaceCase{"TextColumnAgainstNumber", "select decode(t.s, 2, 'dois', null, 'nulo', 'outro') from t order by 1",
                  "dois,nulo"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- numbers

class NumberValueTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(NumberValueTest, GivesOraclesAnswerAtOnce) {
    TestDatabase db;
    const Rows rows = db.query(GetParam().sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], GetParam().message) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Places, NumberValueTest,
    ::testing::Values(PlaceCase{"RoundToMaxIntPlaces", "select round(1.5, 2147483647) from dual", "1.5"},
                      PlaceCase{"TruncToHugePlaces", "select trunc(2.5, 2147483000) from dual", "2.5"},
                      PlaceCase{"RoundToPlacesBeyondInt", "select round(1.25, 1e20) from dual", "1.25"},
                      PlaceCase{"RoundToMinIntPlaces", "select round(1234.5, -2147483648) from dual", "0"},
                      PlaceCase{"TruncToPlacesBelowInt", "select trunc(-99.5, -1e20) from dual", "0"},
                      PlaceCase{"RoundOfIntegerToHugePlaces", "select round(7, 2147483647) from dual", "7"},
                      PlaceCase{"LargestNumberStays", "select round(9.99e125, 2) from dual", "9.99e+125"},
                      PlaceCase{"SubstrFarAway", "select nvl(substr('abc', 1e20, 1e30), 'nulo') from dual", "nulo"},
                      PlaceCase{"SubstrFromFarBefore", "select nvl(substr('abc', -1e20), 'nulo') from dual", "nulo"}),
    [](const auto &info) { return std::string(info.param.name); });

class NumericOverflowTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(NumericOverflowTest, IsOra01426) {
    TestDatabase db;
    try {
        db.query(GetParam().sql);
        FAIL() << "no error for " << GetParam().sql;
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Server);
        EXPECT_EQ(e.code(), 1426) << e.message();
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01426: numeric overflow"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumericOverflowTest,
    ::testing::Values(PlaceCase{"LiteralBeyondDouble", "select 1e309 from dual", ""},
                      PlaceCase{"LiteralBeyondNumber", "select -1.5e126 from dual", ""},
                      PlaceCase{"ModOfHugeLiteral", "select mod(1e309, 2) from dual", ""},
                      PlaceCase{"TextBeyondDouble", "select to_number('1e309') from dual", ""},
                      PlaceCase{"ProductInAFunction", "select round(1e125 * 1e125, 2) from dual", ""},
                      PlaceCase{"ProductAsText", "select 'x' || 1e125 * 1e125 from dual", ""},
                      PlaceCase{"ProductInToChar", "select to_char(1e300 * 1e300) from dual", ""},
                      PlaceCase{"ProductAsPlaces", "select round(1, 1e125 * 1e125) from dual", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IdentifierLengthTest, AnEmptyQuotedIdentifierIsOra01741) {
    const DbError e = translationError("select \"\" from dual");
    EXPECT_EQ(e.category(), ErrorCategory::Server);
    EXPECT_EQ(e.code(), 1741);
}

TEST(IdentifierLengthTest, BeyondOraclesLimitIsOra00972) {
    const DbError e = translationError("select " + repeat("a", 129) + " from dual");
    EXPECT_EQ(e.category(), ErrorCategory::Server);
    EXPECT_EQ(e.code(), 972);
    FakeCatalog catalog;
    EXPECT_NO_THROW(translate("select " + repeat("a", 128) + " from dual", catalog));
}

}  // namespace
}  // namespace conferencia::oracle::test
