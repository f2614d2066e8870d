#pragma once
// Dates as the embedded database stores them ("YYYY-MM-DD HH:MM:SS"), the
// calendar arithmetic on them, and Oracle's date format models
// (DD/MM/YYYY HH24:MI:SS, Month, DAY, RR, IW, FM, FX ...) in the two date
// languages a session can have.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::oracle {

struct DateTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// The names TO_CHAR writes and TO_DATE reads (MON, MONTH, DY, DAY).
enum class DateLanguage : unsigned char { American, BrazilianPortuguese };

/// Reads the stored form; a date alone ("YYYY-MM-DD") has time 00:00:00.
/// Empty optional when `text` is not a valid date in that form.
std::optional<DateTimeFields> parseStoredDate(std::string_view text);

/// The stored form "YYYY-MM-DD HH:MM:SS".
std::string storedDate(const DateTimeFields &f);

// --- calendar
bool isLeapYear(int year);
int daysInMonth(int year, int month);
/// Days since 1970-01-01 (negative before it).
long long dayNumber(int year, int month, int day);
/// Seconds since 1970-01-01 00:00:00 and back.
long long secondsOf(const DateTimeFields &f);
DateTimeFields fromSeconds(long long seconds);
/// 1 for Sunday .. 7 for Saturday (the week of the AMERICA and BRAZIL territories).
int weekday(const DateTimeFields &f);
/// True within Oracle's DATE range, years 1 .. 9999 here.
bool withinDateRange(const DateTimeFields &f);

/// A date model taken apart once, for the many rows a statement formats
/// with it: its text and its elements in order (their codes are the
/// formatter's own).
struct DateModel {
    struct Part {
        unsigned char element = 0;
        unsigned char suffix = 0;  // TH, SP, SPTH or THSP after a number element
        std::uint32_t length = 0;  // characters of the model, suffix not counted
    };
    std::string text;
    std::vector<Part> parts;
};
DateModel parseDateModel(std::string_view model);

/// formatDate by a model taken apart.
std::optional<std::string> formatDate(const DateTimeFields &f, const DateModel &model, DateLanguage language,
                                      std::string &error);

/// Formats with a date model. Empty optional with `error` set to Oracle's
/// message ("ORA-01821: date format not recognized ...") for a model element
/// that is not supported, named in the message.
std::optional<std::string> formatDate(const DateTimeFields &f, std::string_view model, DateLanguage language,
                                      std::string &error);

/// Reads `text` by a model as TO_DATE does: without FX, punctuation of the
/// text stands for any punctuation of the model and numbers may have fewer
/// digits than their element; names in the session's language, any case.
/// Year, month not given default to the current ones (`today`), day to 1,
/// time to 00:00:00. Empty optional with `error` set to Oracle's message
/// (ORA-01843 not a valid month, ORA-01839, ORA-01858, ORA-01861, ...).
std::optional<DateTimeFields> parseDate(std::string_view text, std::string_view model, DateLanguage language,
                                        const DateTimeFields &today, std::string &error);

/// Day of the week from a name in the language (any case) as NEXT_DAY reads
/// it: its abbreviation, and any characters after the abbreviation ignored;
/// 1 for Sunday .. 7, 0 when it names no day.
int weekdayFromName(std::string_view name, DateLanguage language);

}  // namespace conferencia::oracle
