/*
 * Checks the conversion between calendar dates and day numbers with a fraction for the time, and
 * the ISO text forms that are parsed.
 */
#include <gtest/gtest.h>

#include "platform/db/date_time.h"

using namespace conferencia::db;

TEST(DateTime, DayZeroIsTheThirtiethOfDecember1899) {
    EXPECT_EQ(toDateTime(1899, 12, 30), 0.0);
    // 30 December is day 0 and 31 December day 1, so 1 January is day 2.
    EXPECT_EQ(toDateTime(1900, 1, 1), 2.0);
    EXPECT_EQ(toDateTime(2024, 3, 5), 45356.0);
    // Three hours are 3/24 of a day, or 0.125.
    EXPECT_DOUBLE_EQ(toDateTime(2024, 3, 5, 3, 0, 0), 45356.125);
}

TEST(DateTime, CivilFieldsRoundToTheNearestSecond) {
    // 59.6 seconds round up to 60, and the carry runs through to midnight of 1 March, since 2024
    // has a 29 February.
    const CivilDateTime c = toCivil(toDateTime(2024, 2, 29, 23, 59, 59) + 0.6 / 86400);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(formatIso(toDateTime(1899, 12, 29, 12, 0, 0)), "1899-12-29 12:00:00") << "days before day zero";
}

TEST(DateTime, ParsesOnlyTheStoredForms) {
    EXPECT_EQ(parseIso("2024-03-05"), toDateTime(2024, 3, 5));
    EXPECT_EQ(parseIso("2024-03-05 10:20:30"), toDateTime(2024, 3, 5, 10, 20, 30));
    for (const char *bad : {"2024-02-30", "2023-02-29", "2024-3-5", "05/03/2024", "2024-03-05 24:00:00", ""})
        EXPECT_FALSE(parseIso(bad).has_value()) << bad;
    EXPECT_TRUE(looksLikeStoredDateTime("2024-03-05 00:00:00"));
    EXPECT_FALSE(looksLikeStoredDateTime("2024-03-05"));
    EXPECT_FALSE(looksLikeStoredDateTime("2024/03/05 00:00:00"));
}
