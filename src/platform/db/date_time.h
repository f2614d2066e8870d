#pragma once
// Date-times as the whole system carries them: a 64-bit floating-point count
// of days since 30 December 1899, the time of day as the fraction (0.125 is
// three hours). Day 0 is also a spreadsheet's serial date 0, so values go to
// workbooks unchanged.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace conferencia::db {

using DateTime = double;

struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

/// Day count of a calendar date and time. Seconds are whole; no range check
/// beyond what the proleptic Gregorian calendar allows.
DateTime toDateTime(const CivilDateTime &c);
DateTime toDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
/// Day count of a calendar day as <chrono> counts it (at midnight).
DateTime toDateTime(std::chrono::sys_days day);

/// Calendar fields of a day count, rounded to the nearest second
/// (23:59:59.6 becomes the next day at 00:00:00).
CivilDateTime toCivil(DateTime value);

/// The date part: the day count without its fraction (towards earlier days).
DateTime datePart(DateTime value);

/// "yyyy-mm-dd hh:mm:ss", the form dates are stored in the embedded database.
std::string formatIso(DateTime value);
/// "yyyy-mm-dd" only.
std::string formatIsoDate(DateTime value);

/// Accepts "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" (also with 'T'); nothing else.
/// Rejects impossible dates such as 2024-02-30.
std::optional<DateTime> parseIso(std::string_view text);

/// True when the text is exactly "yyyy-mm-dd hh:mm:ss" with digits in place;
/// cheap enough to run on every value of a result column.
bool looksLikeStoredDateTime(std::string_view text);

bool isValidDate(int year, int month, int day);

}  // namespace conferencia::db
