#include "date_time.h"

#include <cmath>
#include <cstdio>

namespace conferencia::db {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int &y, int &m, int &d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochOffset = -25569;

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

bool readNumber(std::string_view s, size_t pos, size_t len, int &out) {
    if (pos + len > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
        const int dg = digit(s[i]);
        if (dg < 0) return false;
        v = v * 10 + dg;
    }
    out = v;
    return true;
}

}  // namespace

bool isValidDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = kDays[month - 1];
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && leap) max = 29;
    return day <= max;
}

DateTime toDateTime(int year, int month, int day, int hour, int minute, int second) {
    const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset;
    return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

DateTime toDateTime(std::chrono::sys_days day) {
    return static_cast<DateTime>(day.time_since_epoch().count() - kEpochOffset);
}

DateTime toDateTime(const CivilDateTime &c) {
    return toDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

CivilDateTime toCivil(DateTime value) {
    const long long totalSeconds = std::llround(value * 86400.0);
    long long days = totalSeconds / 86400;
    long long secs = totalSeconds % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    CivilDateTime c;
    civilFromDays(days + kEpochOffset, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

DateTime datePart(DateTime value) {
    const CivilDateTime c = toCivil(value);
    return toDateTime(c.year, c.month, c.day);
}

std::string formatIso(DateTime value) {
    const CivilDateTime c = toCivil(value);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

std::string formatIsoDate(DateTime value) {
    const CivilDateTime c = toCivil(value);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

bool looksLikeStoredDateTime(std::string_view t) {
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
        if (digit(t[i]) < 0) return false;
    return true;
}

std::optional<DateTime> parseIso(std::string_view t) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (t.size() != 10 && t.size() != 19) return std::nullopt;
    if (!readNumber(t, 0, 4, y) || t[4] != '-' || !readNumber(t, 5, 2, mo) || t[7] != '-' || !readNumber(t, 8, 2, d))
        return std::nullopt;
    if (t.size() == 19) {
        if ((t[10] != ' ' && t[10] != 'T') || !readNumber(t, 11, 2, h) || t[13] != ':' || !readNumber(t, 14, 2, mi) ||
            t[16] != ':' || !readNumber(t, 17, 2, s))
            return std::nullopt;
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    }
    if (!isValidDate(y, mo, d)) return std::nullopt;
    return toDateTime(y, mo, d, h, mi, s);
}

}  // namespace conferencia::db
