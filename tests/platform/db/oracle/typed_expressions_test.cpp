// Statements whose answer depends on the types of their expressions, each
// with the answer Oracle documents for it: date arithmetic, implicit
// conversions, and the session's NLS settings. Dates in the expected values
// are written through TO_CHAR, as Oracle shows them.

#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

enum class Session { Default, Brazilian };

struct TypedCase {
    const char *name;
    Session session;
    const char *statement;  // Oracle SQL
    const char *expected;   // first column of the first row, or the start of Oracle's error or of the translation's
};

// A table of issue dates (DATA_EMISSAO is a DATE to the translation) and
// the session row the fake catalog's SYSDATE reads.
void createTitles(TestDatabase &db) {
    db.exec("CREATE TABLE NORVA__SESSAO (EMPRESA NUMERIC, AGORA TEXT);"
            " INSERT INTO NORVA__SESSAO VALUES (1, '2024-03-05 10:20:30')");
    db.exec("CREATE TABLE NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER NUMERIC, DATA_EMISSAO TEXT)");
    db.exec("INSERT INTO NORVA_FIN__TITULO_RECEBER VALUES (1, '2024-02-28 00:00:00'), (2, '2024-03-05 00:00:00'),"
            " (3, '2024-03-05 15:30:00'), (4, '2024-03-20 00:00:00')");
}

// What NORVA.SET_NLS_PARAMETERS sets.
void setBrazilianSession(TestDatabase &db) {
    db.run("SELECT ORA_NLS_SET('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE'), ORA_NLS_SET('NLS_TERRITORY', 'BRAZIL'),"
           " ORA_NLS_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY'), ORA_NLS_SET('NLS_NUMERIC_CHARACTERS', ',.')");
}

std::string outcome(const TypedCase &c) {
    TestDatabase db;
    createTitles(db);
    if (c.session == Session::Brazilian) setBrazilianSession(db);
    try {
        const Rows rows = db.query(c.statement);
        if (rows.empty() || rows[0].empty()) return "<no row>";
        return rows[0][0];
    } catch (const db::DbError &e) {
        return e.message();
    } catch (const std::runtime_error &e) {
        return e.what();
    }
}

class TypedTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTest, GivesOraclesAnswer) {
    const TypedCase &c = GetParam();
    const std::string got = outcome(c);
    const std::string expected = c.expected;
    if (expected.rfind("ORA-", 0) == 0 || expected.rfind("não é possível traduzir", 0) == 0)
        EXPECT_EQ(got.substr(0, expected.size()), expected) << c.statement;
    else EXPECT_EQ(got, expected) << c.statement;
}

std::string caseName(const ::testing::TestParamInfo<TypedCase> &info) { return info.param.name; }

constexpr Session D = Session::Default;
constexpr Session BR = Session::Brazilian;

INSTANTIATE_TEST_SUITE_P(
    DateArithmetic, TypedTest,
    ::testing::Values(
        TypedCase{"PlusOneDay", D, "select to_char(date '2024-01-31' + 1, 'YYYY-MM-DD') from dual", "2024-02-01"},
        TypedCase{"PlusOneHour", D, "select to_char(date '2024-03-05' + 1/24, 'YYYY-MM-DD HH24:MI:SS') from dual",
                  "2024-03-05 01:00:00"},
        TypedCase{"PlusHalfDay", D, "select to_char(date '2024-03-05' + 0.5, 'HH24:MI') from dual", "12:00"},
        TypedCase{"NumberPlusDate", D, "select to_char(1 + date '2024-03-05', 'YYYY-MM-DD') from dual", "2024-03-06"},
        TypedCase{"MinusDays", D, "select to_char(date '2024-03-01' - 1, 'YYYY-MM-DD') from dual", "2024-02-29"},
        TypedCase{"DateMinusDate", D, "select date '2024-03-05' - date '2024-02-28' from dual", "6"},
        TypedCase{"DateMinusDateFraction", D,
                  "select to_date('05/03/2024 18:00', 'DD/MM/YYYY HH24:MI') - date '2024-03-05' from dual", "0.75"},
        TypedCase{"TruncMinusDate", D,
                  "select trunc(to_date('2026-12-15 10:00', 'yyyy-mm-dd hh24:mi')) - to_date('2026-11-15', 'yyyy-mm-dd')"
                  " from dual",
                  "30"},
        TypedCase{"ColumnPlusHour", D,
                  "select to_char(data_emissao + 1/24, 'DD/MM/YYYY HH24:MI') from norva_fin.titulo_receber"
                  " where sequencial_titulo_receber = 3",
                  "05/03/2024 16:30"},
        TypedCase{"ColumnComparedWithArithmetic", D,
                  "select count(*) from norva_fin.titulo_receber where data_emissao >= date '2024-03-20' - 15", "3"},
        TypedCase{"SubqueryColumnIsADate", D,
                  "select to_char(x.d + 1, 'YYYY-MM-DD') from (select date '2024-03-05' d from dual) x", "2024-03-06"},
        TypedCase{"SubqueryColumnNamedLikeItsSource", D,
                  "select count(*) from (select data_emissao from norva_fin.titulo_receber) x"
                  " where data_emissao > date '2024-03-05'",
                  "2"},
        TypedCase{"DatePlusDate", D, "select date '2024-03-05' + date '2024-03-05' from dual", "ORA-00975"},
        TypedCase{"NumberMinusDate", D, "select 1 - date '2024-03-05' from dual", "ORA-00932"},
        TypedCase{"TextLikeDateStaysText", D, "select '2024-03-05 00:00:00' + 1 from dual", "ORA-01722"},
        TypedCase{"BadDateLiteral", D, "select date '2024-02-30' from dual", "ORA-01861"},
        TypedCase{"IntervalRefused", D, "select interval '1' day from dual",
                  "não é possível traduzir a instrução: literal INTERVAL fora de data + INTERVAL, data - INTERVAL ou"
                  " EXTRACT não suportado na linha 1, coluna 8"},
        TypedCase{"TimestampLiteral", D,
                  "select to_char(timestamp '2024-03-05 10:20:30', 'HH24:MI:SS') from dual", "10:20:30"},
        TypedCase{"Systimestamp", D, "select count(*) from dual where trunc(systimestamp) = trunc(sysdate)", "1"},
        TypedCase{"AddMonthsEndOfMonth", D, "select to_char(add_months(date '2024-01-31', 1), 'YYYY-MM-DD') from dual",
                  "2024-02-29"},
        TypedCase{"AddMonthsFromLastDay", D,
                  "select to_char(add_months(date '2024-02-29', 1), 'YYYY-MM-DD') from dual", "2024-03-31"},
        TypedCase{"AddMonthsBack", D, "select to_char(add_months(date '2024-03-31', -13), 'YYYY-MM-DD') from dual",
                  "2023-02-28"},
        TypedCase{"AddMonthsKeepsTime", D,
                  "select to_char(add_months(to_date('2024-01-15 08:30', 'YYYY-MM-DD HH24:MI'), 2), 'DD/MM HH24:MI')"
                  " from dual",
                  "15/03 08:30"},
        TypedCase{"LastDay", D, "select to_char(last_day(date '2023-02-10'), 'YYYY-MM-DD') from dual", "2023-02-28"},
        TypedCase{"MonthsBetweenLastDays", D, "select months_between(date '2024-03-31', date '2024-02-29') from dual",
                  "1"},
        TypedCase{"MonthsBetweenFraction", D,
                  "select round(months_between(date '2024-02-15', date '2024-01-01'), 6) from dual", "1.451613"},
        TypedCase{"MonthsBetweenNegative", D, "select months_between(date '2024-01-05', date '2024-03-05') from dual",
                  "-2"},
        TypedCase{"NextDay", D, "select to_char(next_day(date '2024-03-05', 'FRIDAY'), 'YYYY-MM-DD') from dual",
                  "2024-03-08"},
        TypedCase{"NextDaySameWeekday", D, "select to_char(next_day(date '2024-03-05', 'tue'), 'YYYY-MM-DD') from dual",
                  "2024-03-12"},
        TypedCase{"NextDayPortuguese", BR,
                  "select to_char(next_day(date '2024-03-05', 'sexta-feira'), 'YYYY-MM-DD') from dual", "2024-03-08"},
        // What follows a valid abbreviation is ignored; less than one is no day.
        TypedCase{"NextDayAfterTheAbbreviation", BR,
                  "select to_char(next_day(date '2024-03-05', 'SEXTA'), 'YYYY-MM-DD') from dual", "2024-03-08"},
        TypedCase{"NextDayBadName", D, "select next_day(date '2024-03-05', 'FR') from dual", "ORA-01846"},
        TypedCase{"ExtractYear", D, "select extract(year from date '2024-03-05') from dual", "2024"},
        TypedCase{"ExtractMonthOfColumn", D,
                  "select extract(month from data_emissao) from norva_fin.titulo_receber"
                  " where sequencial_titulo_receber = 1",
                  "2"},
        TypedCase{"ExtractHourOfDate", D,
                  "select extract(hour from date '2024-03-05') from dual", "ORA-30076"},
        TypedCase{"TruncYear", D, "select to_char(trunc(date '2024-08-20', 'YYYY'), 'YYYY-MM-DD') from dual",
                  "2024-01-01"},
        TypedCase{"TruncQuarter", D, "select to_char(trunc(date '2024-08-20', 'Q'), 'YYYY-MM-DD') from dual",
                  "2024-07-01"},
        TypedCase{"TruncMonth", D, "select to_char(trunc(date '2024-08-20', 'MM'), 'YYYY-MM-DD') from dual",
                  "2024-08-01"},
        TypedCase{"TruncHour", D,
                  "select to_char(trunc(to_date('2024-08-20 13:45', 'YYYY-MM-DD HH24:MI'), 'HH24'), 'HH24:MI:SS')"
                  " from dual",
                  "13:00:00"},
        TypedCase{"TruncWeekStartsSunday", D,
                  "select to_char(trunc(date '2024-08-20', 'D'), 'YYYY-MM-DD') from dual", "2024-08-18"},
        TypedCase{"TruncIsoWeek", D, "select to_char(trunc(date '2024-08-20', 'IW'), 'YYYY-MM-DD') from dual",
                  "2024-08-19"},
        TypedCase{"TruncBadModel", D, "select trunc(date '2024-08-20', 'XX') from dual", "ORA-01898"},
        TypedCase{"RoundYearUpInJuly", D, "select to_char(round(date '2024-07-01', 'YYYY'), 'YYYY-MM-DD') from dual",
                  "2025-01-01"},
        TypedCase{"RoundMonthOn16th", D, "select to_char(round(date '2024-08-16', 'MM'), 'YYYY-MM-DD') from dual",
                  "2024-09-01"},
        TypedCase{"RoundMonthOn15th", D, "select to_char(round(date '2024-08-15', 'MM'), 'YYYY-MM-DD') from dual",
                  "2024-08-01"},
        TypedCase{"RoundQuarter", D, "select to_char(round(date '2024-08-16', 'Q'), 'YYYY-MM-DD') from dual",
                  "2024-10-01"},
        TypedCase{"RoundDayAtNoon", D,
                  "select to_char(round(to_date('2024-08-20 12:00', 'YYYY-MM-DD HH24:MI')), 'YYYY-MM-DD') from dual",
                  "2024-08-21"},
        TypedCase{"DateInConcatenation", D, "select 'Emissão: ' || date '2024-03-05' from dual", "Emissão: 05-MAR-24"},
        TypedCase{"DateInConcatenationSessionFormat", BR,
                  "select 'Emissão: ' || date '2024-03-05' from dual", "Emissão: 05/03/2024"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    ImplicitConversion, TypedTest,
    ::testing::Values(
        TypedCase{"NumberGreaterThanText", D, "select case when 10 > '9' then 'true' else 'false' end from dual", "true"},
        TypedCase{"NumberEqualsText", D, "select case when 1 = '1' then 'true' else 'false' end from dual", "true"},
        TypedCase{"TextOnTheLeft", D, "select case when '10' > 9 then 'true' else 'false' end from dual", "true"},
        TypedCase{"BetweenTexts", D, "select case when 10 between '9' and '11' then 'in' else 'out' end from dual",
                  "in"},
        TypedCase{"NotANumberInComparison", D, "select case when 1 = 'x' then 1 end from dual", "ORA-01722"},
        TypedCase{"DecodeFirstSearchType", D, "select decode(1, '1', 'eq', 'ne') from dual", "eq"},
        TypedCase{"DecodeNumericSearch", D, "select decode('01', 1, 'eq', 'ne') from dual", "eq"},
        TypedCase{"GreatestNumberFirst", D, "select greatest(20, '9') from dual", "20"},
        TypedCase{"GreatestTextFirst", D, "select greatest('20', 9) from dual", "9"},
        TypedCase{"LeastNumberFirst", D, "select least(20, '9') from dual", "9"},
        TypedCase{"TextPlusNumber", D, "select 'abc' + 1 from dual", "ORA-01722"},
        TypedCase{"NumericTextPlusNumber", D, "select '1' + 1 from dual", "2"},
        TypedCase{"DateComparedWithText", BR,
                  "select count(*) from norva_fin.titulo_receber where data_emissao = '05/03/2024'", "1"},
        TypedCase{"DateComparedWithTextRange", BR,
                  "select count(*) from norva_fin.titulo_receber where data_emissao between '01/03/2024' and '31/03/2024'",
                  "3"},
        TypedCase{"DateComparedWithLetters", BR,
                  "select count(*) from norva_fin.titulo_receber where data_emissao > 'ontem'", "ORA-01858"},
        TypedCase{"DateComparedWithOtherFormat", BR,
                  "select count(*) from norva_fin.titulo_receber where data_emissao > '05/03/2024 10:00'", "ORA-01830"},
        TypedCase{"DateComparedWithNumber", D, "select count(*) from dual where date '2024-01-01' = 1", "ORA-00932"},
        TypedCase{"UnionAllMixedTypes", D, "select 1 from dual union all select 'a' from dual", "ORA-01790"},
        TypedCase{"UnionAllNullFits", D, "select null from dual union all select 'a' from dual", "<null>"},
        TypedCase{"CaseMixedTypes", D, "select case when 1 = 1 then 1 else 'a' end from dual", "ORA-00932"},
        TypedCase{"CaseNullBranch", D, "select case when 1 = 1 then 1 else null end from dual", "1"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    SessionNls, TypedTest,
    ::testing::Values(
        TypedCase{"DefaultDateFormat", D, "select to_char(date '2024-03-05') from dual", "05-MAR-24"},
        TypedCase{"SessionDateFormat", BR, "select to_char(date '2024-03-05') from dual", "05/03/2024"},
        TypedCase{"GroupAndDecimal", BR, "select to_char(1234567.891, 'FM999G999G990D00') from dual", "1.234.567,89"},
        TypedCase{"GroupAndDecimalDefault", D, "select to_char(1234567.891, 'FM999G999G990D00') from dual",
                  "1,234,567.89"},
        TypedCase{"ToNumberSessionDecimal", BR, "select to_number('12,5') from dual", "12.5"},
        // A number becomes text with the session's decimal character and no
        // group separators: TO_CHAR without a picture, "||", text functions.
        TypedCase{"ToCharSessionDecimal", BR, "select to_char(1234.5) from dual", "1234,5"},
        TypedCase{"ToCharFractionOnly", BR, "select to_char(0.5) from dual", ",5"},
        TypedCase{"ToCharNegativeFraction", BR, "select to_char(-0.25) from dual", "-,25"},
        TypedCase{"ToCharWholeNumber", BR, "select to_char(1234) from dual", "1234"},
        TypedCase{"ToCharAmericanDefaults", D, "select to_char(1234.5) from dual", "1234.5"},
        TypedCase{"ConcatSessionDecimal", BR, "select 'R$ ' || 1234.5 from dual", "R$ 1234,5"},
        TypedCase{"ConcatAmericanDefaults", D, "select 'R$ ' || 1234.5 from dual", "R$ 1234.5"},
        TypedCase{"ToNumberOfToChar", BR, "select to_number(to_char(2.5)) from dual", "2.5"},
        TypedCase{"ToCharComparedWithText", BR, "select count(*) from dual where to_char(1487.25) = '1487,25'", "1"},
        TypedCase{"LengthOfNumber", BR, "select length(12.5) from dual", "4"},
        TypedCase{"SubstrOfNumber", BR, "select substr(12.5, 3) from dual", ",5"},
        TypedCase{"LpadOfNumber", BR, "select lpad(2.5, 5, '0') from dual", "002,5"},
        TypedCase{"ReplaceInNumber", BR, "select replace(2.5, ',', ';') from dual", "2;5"},
        TypedCase{"TrimOfNumber", BR, "select trim(2.5) || ltrim(-0.5, '-') || rtrim(1.5, '5') from dual", "2,5,51,"},
        TypedCase{"NumericFunctionOfText", BR, "select ceil('2,5') from dual", "3"},
        TypedCase{"SumOfTextSessionDecimal", BR, "select sum(x) from (select '1,5' x from dual)", "1.5"},
        TypedCase{"SumOfTextPointUnderComma", BR, "select sum(x) from (select '1.5' x from dual)", "ORA-01722"},
        TypedCase{"DatePlusTextSessionDecimal", BR, "select to_char(date '2024-03-05' + '0,5', 'HH24:MI') from dual",
                  "12:00"},
        TypedCase{"ToNumberPicture", BR, "select to_number('1.234,50', '9G999D99') from dual", "1234.5"},
        TypedCase{"ToNumberNlsArgument", D,
                  "select to_number('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = '',.''') from dual", "1234.5"},
        TypedCase{"ToCharNlsArgument", D,
                  "select to_char(1234.5, 'FM9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') from dual", "1.234,5"},
        TypedCase{"ToDateSessionFormat", BR, "select to_char(to_date('05/03/2024'), 'YYYY-MM-DD') from dual",
                  "2024-03-05"},
        TypedCase{"SingleDigitDayAndMonth", D,
                  "select to_char(to_date('5/3/2024', 'dd/mm/yyyy'), 'YYYY-MM-DD') from dual", "2024-03-05"},
        TypedCase{"DayNotInMonth", D, "select to_date('31/02/2024', 'dd/mm/yyyy') from dual", "ORA-01839"},
        TypedCase{"LettersForDigits", D, "select to_date('ab/02/2024', 'dd/mm/yyyy') from dual", "ORA-01858"},
        TypedCase{"MonthThirteen", D, "select to_date('2024/13/01', 'yyyy/mm/dd') from dual", "ORA-01843"},
        TypedCase{"DayThirtyTwo", D, "select to_date('32/01/2024', 'dd/mm/yyyy') from dual", "ORA-01847"},
        TypedCase{"HourTwentyFour", D, "select to_date('01/01/2024 24:00', 'dd/mm/yyyy hh24:mi') from dual",
                  "ORA-01850"},
        TypedCase{"TrailingText", D, "select to_date('01/01/2024 10', 'dd/mm/yyyy') from dual", "ORA-01830"},
        TypedCase{"ExactFormat", D, "select to_date('5/3/2024', 'fxdd/mm/yyyy') from dual", "ORA-01862"},
        TypedCase{"DayName", BR, "select to_char(date '2024-03-05', 'DAY') from dual", "TERÇA-FEIRA  "},
        TypedCase{"DayNameFillMode", BR, "select to_char(date '2024-03-05', 'FMDay') from dual", "Terça-Feira"},
        TypedCase{"DayNameAmerican", D, "select to_char(date '2024-03-05', 'fmday') from dual", "tuesday"},
        TypedCase{"DayAbbreviation", BR, "select to_char(date '2024-03-09', 'DY') from dual", "SÁB"},
        TypedCase{"MonthName", BR, "select to_char(date '2024-03-05', 'Month') from dual", "Março    "},
        TypedCase{"MonthAbbreviation", BR, "select to_char(date '2024-02-05', 'mon') from dual", "fev"},
        TypedCase{"ReadsPortugueseMonth", BR,
                  "select to_char(to_date('05-fev-2024', 'dd-mon-yyyy'), 'YYYY-MM-DD') from dual", "2024-02-05"},
        TypedCase{"EnglishMonthUnderPortuguese", BR, "select to_date('05-FEB-2024', 'dd-mon-yyyy') from dual",
                  "ORA-01843"},
        TypedCase{"DayOfWeek", D, "select to_char(date '2024-03-05', 'D') from dual", "3"},
        TypedCase{"Quarter", D, "select to_char(date '2024-08-05', 'Q') from dual", "3"},
        TypedCase{"IsoWeekAndYear", D, "select to_char(date '2024-12-30', 'IW/IYYY') from dual", "01/2025"},
        TypedCase{"OrdinalSuffix", D, "select to_char(date '2024-03-02', 'fmDDth') from dual", "2nd"},
        TypedCase{"SpelledDay", D, "select to_char(date '2024-03-21', 'DDSP') from dual", "TWENTY-ONE"},
        TypedCase{"RoundYearLow", D, "select to_char(to_date('05/03/49', 'dd/mm/rr'), 'YYYY') from dual", "2049"},
        TypedCase{"RoundYearHigh", D, "select to_char(to_date('05/03/50', 'dd/mm/rr'), 'YYYY') from dual", "1950"},
        TypedCase{"TwoDigitYear", D, "select to_char(to_date('05/03/50', 'dd/mm/yy'), 'YYYY') from dual", "2050"},
        TypedCase{"DateLanguageArgument", BR,
                  "select to_char(date '2024-03-05', 'FMMonth', 'NLS_DATE_LANGUAGE = AMERICAN') from dual", "March"},
        TypedCase{"TrailingMinus", D, "select to_char(-12, '99MI') from dual", "12-"},
        TypedCase{"TrailingMinusPositive", D, "select to_char(12, '99MI') from dual", "12 "},
        TypedCase{"LeadingSign", D, "select to_char(12, 'S99') from dual", "+12"},
        TypedCase{"LeadingSignNegative", D, "select to_char(-12, 'S99') from dual", "-12"},
        TypedCase{"TrailingSign", D, "select to_char(-12, '99S') from dual", "12-"},
        TypedCase{"AngleBrackets", D, "select to_char(-12, '99PR') from dual", "<12>"},
        TypedCase{"AngleBracketsPositive", D, "select to_char(12, '99PR') from dual", " 12 "},
        TypedCase{"BlankForZero", D, "select to_char(0, 'B999') from dual", "    "},
        // "Format Models", results of number conversions: a two-digit exponent leaves one more blank.
        TypedCase{"Scientific", D, "select to_char(1234.5, '9.99EEEE') from dual", "  1.23E+03"},
        TypedCase{"ScientificSmall", D, "select to_char(0.000123, 'FM9.9EEEE') from dual", "1.2E-04"},
        TypedCase{"Dollar", D, "select to_char(-12, '$99') from dual", "-$12"},
        TypedCase{"ScaledByV", D, "select to_char(12.34, '99V99') from dual", " 1234"},
        TypedCase{"LocalCurrency", BR, "select to_char(1234.5, 'FML9G999D00') from dual", "R$1.234,50"},
        TypedCase{"LocalCurrencyPadded", D, "select to_char(12, 'L99') from dual", "ORA-01481"},
        TypedCase{"RomanNumerals", D, "select to_char(12, 'RN') from dual", "            XII"},
        TypedCase{"NumberWithDateModel", D, "select to_char(12, 'DD') from dual", "ORA-01481"},
        TypedCase{"UnsupportedDateElement", D, "select to_char(date '2024-03-05', 'DD TZH') from dual",
                  "ORA-01821: date format not recognized: element \"TZH\" is not supported"},
        TypedCase{"InputOnlyElement", D, "select to_date('3', 'Q') from dual", "ORA-01820"}),
    caseName);

// A bind has its bound value's type: a date arrives in the stored form.
TEST(TypedBindTest, BoundDatesAndNumbersAddAsTheirValues) {
    TestDatabase db;
    const Value date = std::string("2024-03-05 00:00:00");
    EXPECT_EQ(db.query("select to_char(:d + 1, 'YYYY-MM-DD') from dual", {{"d", date}})[0][0], "2024-03-06");
    EXPECT_EQ(db.query("select :d - date '2024-03-01' from dual", {{"d", date}})[0][0], "4");
    EXPECT_EQ(db.query("select date '2024-03-10' - :d from dual", {{"d", date}})[0][0], "5");
    EXPECT_EQ(db.query("select :n + 1 from dual", {{"n", 2LL}})[0][0], "3");
    EXPECT_EQ(db.query("select :n - 0.5 from dual", {{"n", 2LL}})[0][0], "1.5");
    EXPECT_EQ(db.query("select :n + 1 from dual", {{"n", Value{}}})[0][0], "<null>");
    EXPECT_THROW(db.query("select :t + 1 from dual", {{"t", std::string("abc")}}), std::runtime_error);
}

}  // namespace
}  // namespace conferencia::oracle::test
