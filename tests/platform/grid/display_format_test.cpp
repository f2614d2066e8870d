/*
 * Checks how a parsed display format turns doubles, cent counts and 64-bit integers into text, and
 * what the parser reads out of a format string. Each format case is parsed once and printed with
 * two separator sets, which shows that the marks come from the caller and not from the format. The
 * cent conversion is held to the same rounding as the two-decimal text, so sums built from cents
 * agree with the cells.
 */
#include <gtest/gtest.h>

#include "platform/grid/display_format.h"

using namespace conferencia::grid;

namespace {

// The thousands mark comes first, then the decimal mark.
const NumberSeparators kBrazil{".", ","};
const NumberSeparators kUs{",", "."};

struct FormatCase {
    const char *name;
    const char *format;
    double value;
    const char *brazil;
    const char *us;
};

class NumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatTest, ShowsTheValueWithTheRegionalSeparators) {
    const FormatCase &c = GetParam();
    DisplayFormat f = parseDisplayFormat(c.format);
    EXPECT_EQ(formatNumber(c.value, f, kBrazil), c.brazil);
    EXPECT_EQ(formatNumber(c.value, f, kUs), c.us);
}

// Halves are judged on the decimal text, not the stored double: 1.005 is stored slightly below the
// half and still shows 1.01. A value that rounds to zero loses its sign, and only the section
// before the semicolon counts, so -5 shows -5.00 and not (5.00).
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatTest,
    ::testing::Values(
        FormatCase{"MoneyThousands", ",0.00", 1234.5, "1.234,50", "1,234.50"},
        FormatCase{"MoneyZero", ",0.00", 0, "0,00", "0.00"},
        FormatCase{"MoneyNegative", ",0.00", -1234.5, "-1.234,50", "-1,234.50"},
        FormatCase{"MoneyMillions", ",0.00", 1234567.891, "1.234.567,89", "1,234,567.89"},
        FormatCase{"MoneyBillionsNegative", ",0.00", -9876543210.5, "-9.876.543.210,50", "-9,876,543,210.50"},
        FormatCase{"MoneyBelowOne", ",0.00", 0.05, "0,05", "0.05"},
        FormatCase{"MoneyRoundsHalfAwayAsShown", ",0.00", 1.005, "1,01", "1.01"},
        FormatCase{"MoneyNegativeHalf", ",0.00", -2.675, "-2,68", "-2.68"},
        FormatCase{"TinyNegativeShowsNoSign", ",0.00", -0.001, "0,00", "0.00"},
        FormatCase{"ExactThousandBoundary", ",0.00", 999.995, "1.000,00", "1,000.00"},
        FormatCase{"GroupedInteger", ",0", 1234567, "1.234.567", "1,234,567"},
        FormatCase{"UngroupedTwoDecimals", "0.00", 1234.5, "1234,50", "1234.50"},
        FormatCase{"PrefixCount", "Total:,0", 12345, "Total:12.345", "Total:12,345"},
        FormatCase{"QuotedSuffix", "0.0' kg'", 2.25, "2,3 kg", "2.3 kg"},
        FormatCase{"OptionalDecimals", "#,##0.##", 1000.5, "1.000,5", "1,000.5"},
        FormatCase{"OnlyFirstSection", ",0.00;(,0.00)", -5, "-5,00", "-5.00"},
        FormatCase{"NoFormatKeepsDigits", "", 1234.5, "1234,5", "1234.5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormatCents, SumsShowExactlyInTheColumnFormat) {
    DisplayFormat money = parseDisplayFormat(",0.00");
    EXPECT_EQ(formatCents(1000000, money, kBrazil), "10.000,00");
    EXPECT_EQ(formatCents(-5, money, kBrazil), "-0,05");
    EXPECT_EQ(formatCents(123456789012345, money, kUs), "1,234,567,890,123.45");
    // 155 cents are 1.55, which rounds to 2 without decimals.
    EXPECT_EQ(formatCents(155, parseDisplayFormat(",0"), kBrazil), "2") << "fewer decimals round the exact sum";
    EXPECT_EQ(formatCents(0, parseDisplayFormat(""), kBrazil), "0,00") << "a field without format sums as money";
}

TEST(ToCents, RoundsLikeTheShownTwoDecimals) {
    EXPECT_EQ(toCents(0.1), 10);
    // The double sum is slightly above 0.3, so the conversion has to round, not compare exactly.
    EXPECT_EQ(toCents(0.1 + 0.2), 30);
    EXPECT_EQ(toCents(1.005), 101) << "as the cell shows it";
    EXPECT_EQ(toCents(-1.005), -101);
    // 0.125 is exact in binary, hence a true half: it goes away from zero to 13, where
    // half-to-even would give 12.
    EXPECT_EQ(toCents(0.125), 13);
    EXPECT_EQ(toCents(-1234567.89), -123456789);
    EXPECT_EQ(toCents(99999999999.99), 9999999999999);
}

TEST(FormatInteger, GroupsOnlyWhenAsked) {
    EXPECT_EQ(formatInteger(1234567, true, kBrazil), "1.234.567");
    EXPECT_EQ(formatInteger(-1234, false, kBrazil), "-1234");
    // INT64_MIN has no positive counterpart in int64_t, so negating it before grouping the digits
    // would overflow.
    EXPECT_EQ(formatInteger(INT64_MIN, true, kUs), "-9,223,372,036,854,775,808");
}

TEST(DisplayFormatParse, TextWithoutPlaceholdersIsNotNumeric) {
    EXPECT_FALSE(parseDisplayFormat("").numeric);
    EXPECT_FALSE(parseDisplayFormat("abc").numeric);
    DisplayFormat f = parseDisplayFormat("Total:,0");
    EXPECT_TRUE(f.numeric);
    EXPECT_EQ(f.prefix, "Total:");
    EXPECT_TRUE(f.grouping);
    EXPECT_EQ(f.maxDecimals, 0);
}

}  // namespace
