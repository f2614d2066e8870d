// Widths of printed columns: figures never give up width, free text does.

#include <gtest/gtest.h>

#include "platform/report/column_fit.h"

using conferencia::report::ColumnNeed;
using conferencia::report::fitColumns;

namespace {

struct Case {
    const char *what;
    std::vector<ColumnNeed> needs;
    double available;
    std::vector<double> widths;
};

TEST(FitColumnsTest, GivesEachColumnWhatItNeedsAndCutsFreeTextFirst) {
    const Case cases[] = {
        {"they fit: the room left is spread in proportion", {{10, 10}, {30, 5}}, 80, {20, 60}},
        {"exactly full", {{10, 10}, {30, 5}}, 40, {10, 30}},
        {"too wide: only the text gives up width", {{10, 10}, {30, 5}, {20, 20}}, 50, {10, 20, 20}},
        {"two texts give up width in proportion to what they can spare", {{40, 10}, {20, 10}, {10, 10}}, 55, {28.75, 16.25, 10}},
        {"texts at their least", {{40, 10}, {10, 10}}, 20, {10, 10}},
        {"not even the least fits: all scaled alike", {{40, 10}, {10, 10}}, 10, {5, 5}},
        {"a minimum above the natural width is the natural width", {{8, 12}, {30, 5}}, 20, {8, 12}},
        {"no room", {{10, 10}}, 0, {0}},
        {"no columns", {}, 100, {}},
    };
    for (const Case &c : cases) {
        const std::vector<double> widths = fitColumns(c.needs, c.available);
        ASSERT_EQ(widths.size(), c.widths.size()) << c.what;
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << c.what << ", column " << i;
    }
}

}  // namespace
