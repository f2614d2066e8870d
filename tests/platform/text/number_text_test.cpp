#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace conferencia::text {
namespace {

// Every case runs under the Brazilian regional settings, where the C
// library's own conversions write and read "1234,56".
class NumberTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) GTEST_SKIP() << "pt_BR.UTF-8 is not installed (locale-gen)";
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

private:
    std::string previous_;
};

TEST_F(NumberTextTest, FormatsWithAPointAsPrintfDoesInTheCLocale) {
    struct Case {
        std::string got;
        const char *expected;
    } cases[] = {
        {formatScientific(1234.56, 14), "1.23456000000000e+03"},
        {formatScientific(-0.000125, 2), "-1.25e-04"},
        {formatFixed(1234.5, 2), "1234.50"},
        {formatFixed(2.675, 2), "2.67"},  // the double below 2.675, as printf rounds it
        {formatFixed(1e20, 0), "100000000000000000000"},
        {formatGeneral(1234.56, 15), "1234.56"},
        {formatGeneral(76652.04999999999, 15), "76652.05"},
        {formatGeneral(1e20, 15), "1e+20"},
        {formatGeneral(0.0001, 15), "0.0001"},
        {formatShortest(0.1), "0.1"},
        {formatShortest(-1234.56), "-1234.56"},
        {formatShortest(1e300), "1e+300"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(NumberTextTest, ReadsAPointNotTheLocalesComma) {
    EXPECT_EQ(parseNumber("1234.56"), 1234.56);
    EXPECT_EQ(parseNumber("-4.5e3"), -4500.0);
    EXPECT_EQ(parseNumber("+12.5"), 12.5);
    EXPECT_EQ(parseNumber(".5"), 0.5);
    EXPECT_EQ(parseNumber("1234,56"), std::nullopt);
    EXPECT_EQ(parseNumber("12.5 "), std::nullopt);
    EXPECT_EQ(parseNumber(""), std::nullopt);
    EXPECT_EQ(parseNumber("-"), std::nullopt);
    EXPECT_EQ(parseNumber(std::string_view("12\0" "5", 4)), std::nullopt);
    EXPECT_TRUE(std::isinf(*parseNumber("1e400")));
}

TEST_F(NumberTextTest, APrefixStopsWhereTheNumberEnds) {
    std::size_t used = 0;
    EXPECT_EQ(parseNumberPrefix("  12.75abc", used), 12.75);
    EXPECT_EQ(used, 7u);
    EXPECT_EQ(parseNumberPrefix("12,75", used), 12.0);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(parseNumberPrefix("x", used), 0.0);
    EXPECT_EQ(used, 0u);
}

}  // namespace
}  // namespace conferencia::text
