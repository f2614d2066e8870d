#include "platform/spreadsheet/xls/biff_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace conferencia::spreadsheet::xls {
namespace {

// What a reader does with an RK value.
double decodeRk(std::uint32_t rk) {
    double value;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

struct RkCase {
    const char *name;
    double value;
    bool compact;
};

class RkTest : public ::testing::TestWithParam<RkCase> {};

TEST_P(RkTest, CompactOnlyWhenReadersGetTheSameValueBack) {
    const RkCase &c = GetParam();
    std::uint32_t rk = 0;
    ASSERT_EQ(encodeRk(c.value, rk), c.compact);
    if (c.compact) {
        EXPECT_EQ(decodeRk(rk), c.value) << "rk=" << rk;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RkTest,
                         ::testing::Values(RkCase{"Zero", 0, true}, RkCase{"NegativeInteger", -17, true},
                                           RkCase{"LargestInteger", 536870911, true},
                                           RkCase{"SmallestInteger", -536870912, true},
                                           RkCase{"IntegerTooLarge", 536870912, false},
                                           RkCase{"Cents", 1234.56, true}, RkCase{"NegativeCents", -0.05, true},
                                           RkCase{"CentsOfLargeAmount", 5368709.11, true},
                                           RkCase{"CentsTooLarge", 5368709.12, false},
                                           RkCase{"ThousandthsAreNotCents", 0.001, false},
                                           RkCase{"DayCountWithTime", 45351.573263888889, false},
                                           RkCase{"NotANumber", std::nan(""), false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ColumnWidth, PixelsBecomeUnitsOfTheDigitWidth) {
    EXPECT_EQ(columnWidthFromPixels(64), 2341);  // Excel's default column, 8.43 characters plus padding
    EXPECT_EQ(columnWidthFromPixels(7), 256);
    EXPECT_EQ(columnWidthFromPixels(100000), 65535);
}

}  // namespace
}  // namespace conferencia::spreadsheet::xls
