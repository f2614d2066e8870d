#include <gtest/gtest.h>

#include "reconciliation/account_code.h"
#include "reconciliation/brazilian_number.h"
#include "reconciliation/money.h"

using namespace conferencia::reconciliation;

namespace {

struct AmountCase {
    const char *text;
    Cents cents;
    BalanceMark mark;
};

TEST(ParseAmount, ReadsTheFormsTrialBalancesWrite) {
    const AmountCase cases[] = {
        {"1.234,56", 123456, BalanceMark::None},
        {"1234,56", 123456, BalanceMark::None},
        {"0,01", 1, BalanceMark::None},
        {"-1.234,56", -123456, BalanceMark::None},
        {"(1.234,56)", -123456, BalanceMark::None},
        {"( 1.234,56 )", -123456, BalanceMark::None},
        {"1.234,56 D", 123456, BalanceMark::Debit},
        {"1.234,56C", 123456, BalanceMark::Credit},
        {"1.234,56 Cr", 123456, BalanceMark::Credit},
        {"1.234,56 Débito", 123456, BalanceMark::Debit},
        {"R$ 1.234,56", 123456, BalanceMark::None},
        {"-R$ 5,00", -500, BalanceMark::None},
        {"1.234,56-", -123456, BalanceMark::None},
        {"12.345.678,9", 1234567890, BalanceMark::None},
        {"1234.56", 123456, BalanceMark::None},   // a workbook's number as text
        {"1.234", 123400, BalanceMark::None},      // thousands, no decimals
        {"1.234.567", 123456700, BalanceMark::None},
        {"0.125", 13, BalanceMark::None},          // a leading zero is never a thousands group
        {"1234,565", 123457, BalanceMark::None},   // the third decimal rounds half away from zero
        {"-1234,565", -123457, BalanceMark::None},
        {"1234,564", 123456, BalanceMark::None},
        {"  7  ", 700, BalanceMark::None},
        {"\xC2\xA0" "10,00\xC2\xA0", 1000, BalanceMark::None},
        {"0", 0, BalanceMark::None},
        {"+3,5", 350, BalanceMark::None},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseAmount(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->cents, c.cents);
        EXPECT_EQ(parsed->mark, c.mark);
    }
}

TEST(ParseAmount, RefusesWhatIsNoAmount) {
    for (const char *text : {"", "   ", "abc", "1,2,3", "12.34,56", "1.23.456,00", ",", "1,", "1..2", "(-5)", "(5)-",
                             "1.234,56 X", "D", "R$", "1e5", "1 234,56", "1234567890123456,00", "--1", "1,2.3"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseAmount(text).has_value());
    }
}

TEST(ParseMark, ReadsDebitAndCreditWords) {
    const std::pair<const char *, BalanceMark> cases[] = {
        {"D", BalanceMark::Debit},       {"d", BalanceMark::Debit},         {" Deb. ", BalanceMark::Debit},
        {"Débito", BalanceMark::Debit},  {"DEVEDOR", BalanceMark::Debit},   {"C", BalanceMark::Credit},
        {"cr", BalanceMark::Credit},     {"Crédito", BalanceMark::Credit},  {"credor", BalanceMark::Credit},
    };
    for (const auto &[text, mark] : cases) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(parseMark(text).has_value());
        EXPECT_EQ(*parseMark(text), mark);
    }
    for (const char *text : {"", "X", "DC", "1"}) EXPECT_FALSE(parseMark(text).has_value()) << text;
}

TEST(Money, FormatsCentsTheBrazilianWay) {
    const std::pair<Cents, const char *> cases[] = {
        {0, "0,00"}, {1, "0,01"}, {-1, "-0,01"}, {123456, "1.234,56"}, {-123456789, "-1.234.567,89"}, {100000, "1.000,00"},
    };
    for (const auto &[cents, text] : cases) EXPECT_EQ(formatCents(cents), text);
    EXPECT_EQ(formatCents(INT64_MIN).substr(0, 1), "-");
}

TEST(Money, RoundsTabValuesToTheCent) {
    EXPECT_EQ(toCents(0.29), 29);
    EXPECT_EQ(toCents(1234.56), 123456);
    EXPECT_EQ(toCents(-0.015), -2);
    EXPECT_EQ(toCents(0.1 + 0.2), 30);
}

TEST(NormalizeAccount, MatchesCodesWithAndWithoutDots) {
    EXPECT_EQ(normalizeAccount("1.1.2.01"), "11201");
    EXPECT_EQ(normalizeAccount(" 11201 "), "11201");
    EXPECT_EQ(normalizeAccount("1.1.2.01-5"), "112015");
    EXPECT_EQ(normalizeAccount("2.1.x.03"), "21X03");
    EXPECT_EQ(normalizeAccount("Total"), "");
    EXPECT_EQ(normalizeAccount(""), "");
}

}  // namespace
