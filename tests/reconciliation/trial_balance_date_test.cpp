// The day a trial balance file's name says it is of.

#include <gtest/gtest.h>

#include "reconciliation/trial_balance_date.h"

using conferencia::reconciliation::dayInFileName;
using conferencia::reconciliation::NamedDay;

namespace {

TEST(DayInFileName, ReadsTheOneDayOfTheNameAndNothingElse) {
    struct Case {
        const char *path;
        std::optional<NamedDay> day;
    } cases[] = {
        {"demo.balancete-2026-03-31.csv", NamedDay{2026, 3, 31}},
        {"/home/ana/2025-12-31/Balancete 31.03.2026.xlsx", NamedDay{2026, 3, 31}},  // the folder is not read
        {"C:\\Contabil\\balancete_31_12_2025.xls", NamedDay{2025, 12, 31}},
        {"balancete20260229.csv", std::nullopt},                                   // 2026 is no leap year
        {"balancete20240229.csv", NamedDay{2024, 2, 29}},
        {"balancete-2026-03.csv", std::nullopt},                                   // a month, no day
        {"balancete 2026-01-31 a 2026-02-28.csv", std::nullopt},                   // two days
        {"balancete.csv", std::nullopt},
        {"balancete 12345678.csv", std::nullopt},
        {"balancete 31-13-2026.csv", std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(dayInFileName(c.path), c.day) << c.path;
}

}  // namespace
