#include "platform/db/sqlite/oracle/date_format.h"

#include <cstdio>

namespace conferencia::oracle {
namespace {

enum class Element { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, Meridian, Literal, Quoted, Unknown };

// Folds ASCII letters of text only; upper is compared as it stands. A text shorter than upper is
// no match, so callers may pass an exhausted model.
bool startsWithUpper(std::string_view text, std::string_view upper) {
    if (text.size() < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// The element at the start of `model` and its length in the model.
Element nextElement(std::string_view model, std::size_t &length) {
    struct Known {
        std::string_view text;
        Element element;
    };
    static constexpr Known kKnown[] = {
        {"YYYY", Element::Year4}, {"HH24", Element::Hour24}, {"HH12", Element::Hour12}, {"YY", Element::Year2},
        {"MM", Element::Month},   {"DD", Element::Day},      {"HH", Element::Hour12},   {"MI", Element::Minute},
        {"SS", Element::Second},  {"AM", Element::Meridian}, {"PM", Element::Meridian},
    };
    for (const Known &k : kKnown) {
        if (startsWithUpper(model, k.text)) {
            length = k.text.size();
            return k.element;
        }
    }
    const char c = model[0];
    if (c == '"') {
        const std::size_t end = model.find('"', 1);
        if (end == std::string_view::npos) {
            length = model.size();
            return Element::Unknown;
        }
        length = end + 1;
        return Element::Quoted;
    }
    length = 1;
    if (c == '/' || c == '-' || c == ':' || c == '.' || c == ',' || c == ';' || c == ' ') return Element::Literal;
    return Element::Unknown;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool valid(const DateTimeFields &f) {
    return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
           f.second >= 0 && f.second <= 59;
}

bool readDigits(std::string_view text, std::size_t &pos, std::size_t maxDigits, int &value) {
    std::size_t n = 0;
    value = 0;
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    return n > 0;
}

}  // namespace

std::optional<DateTimeFields> parseStoredDate(std::string_view text) {
    DateTimeFields f;
    // Checks no bounds itself; the size test below must come before the first call.
    auto digits = [&](std::size_t at, std::size_t count, int &value) {
        value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    // 10 characters are a date alone and 19 a date with its time. With a date alone, the time
    // fields keep their initial values.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (!digits(0, 4, f.year) || text[4] != '-' || !digits(5, 2, f.month) || text[7] != '-' || !digits(8, 2, f.day))
        return std::nullopt;
    if (text.size() == 19 && (text[10] != ' ' || !digits(11, 2, f.hour) || text[13] != ':' ||
                              !digits(14, 2, f.minute) || text[16] != ':' || !digits(17, 2, f.second)))
        return std::nullopt;
    // Catches text of the right shape that is no real date, such as 2023-02-30.
    if (!valid(f)) return std::nullopt;
    return f;
}

std::string storedDate(const DateTimeFields &f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

std::optional<std::string> formatDate(const DateTimeFields &f, std::string_view model) {
    std::string out;
    char buf[8];
    while (!model.empty()) {
        std::size_t length = 0;
        const Element e = nextElement(model, length);
        const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (e) {
            case Element::Year4: std::snprintf(buf, sizeof buf, "%04d", f.year); out += buf; break;
            case Element::Year2: std::snprintf(buf, sizeof buf, "%02d", f.year % 100); out += buf; break;
            case Element::Month: std::snprintf(buf, sizeof buf, "%02d", f.month); out += buf; break;
            case Element::Day: std::snprintf(buf, sizeof buf, "%02d", f.day); out += buf; break;
            case Element::Hour24: std::snprintf(buf, sizeof buf, "%02d", f.hour); out += buf; break;
            case Element::Hour12: std::snprintf(buf, sizeof buf, "%02d", hour12); out += buf; break;
            case Element::Minute: std::snprintf(buf, sizeof buf, "%02d", f.minute); out += buf; break;
            case Element::Second: std::snprintf(buf, sizeof buf, "%02d", f.second); out += buf; break;
            case Element::Meridian: out += f.hour < 12 ? "AM" : "PM"; break;
            case Element::Literal: out += model[0]; break;
            case Element::Quoted: out += model.substr(1, length - 2); break;
            case Element::Unknown: return std::nullopt;
        }
        model.remove_prefix(length);
    }
    return out;
}

std::optional<DateTimeFields> parseDate(std::string_view text, std::string_view model, bool &badModel) {
    badModel = false;
    DateTimeFields f;
    f.year = 0;
    f.month = 1;
    f.day = 1;
    bool pm = false;
    bool twelveHour = false;
    std::size_t pos = 0;
    while (!model.empty()) {
        std::size_t length = 0;
        const Element e = nextElement(model, length);
        bool ok = true;
        switch (e) {
            case Element::Year4: ok = readDigits(text, pos, 4, f.year); break;
            case Element::Year2: ok = readDigits(text, pos, 2, f.year); f.year += 2000; break;
            case Element::Month: ok = readDigits(text, pos, 2, f.month); break;
            case Element::Day: ok = readDigits(text, pos, 2, f.day); break;
            case Element::Hour24: ok = readDigits(text, pos, 2, f.hour); break;
            case Element::Hour12: ok = readDigits(text, pos, 2, f.hour); twelveHour = true; break;
            case Element::Minute: ok = readDigits(text, pos, 2, f.minute); break;
            case Element::Second: ok = readDigits(text, pos, 2, f.second); break;
            case Element::Meridian:
                ok = startsWithUpper(text.substr(pos), "AM") || startsWithUpper(text.substr(pos), "PM");
                if (ok) pm = startsWithUpper(text.substr(pos), "PM");
                pos += 2;
                break;
            case Element::Literal:
                // Any single punctuation or blank of the text stands for one of the model.
                if (pos < text.size() && !(text[pos] >= '0' && text[pos] <= '9')) ++pos;
                break;
            case Element::Quoted: {
                const std::string_view literal = model.substr(1, length - 2);
                ok = text.substr(pos, literal.size()) == literal;
                pos += literal.size();
                break;
            }
            case Element::Unknown: badModel = true; return std::nullopt;
        }
        if (!ok) return std::nullopt;
        model.remove_prefix(length);
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos != text.size()) return std::nullopt;
    if (twelveHour) {
        if (f.hour < 1 || f.hour > 12) return std::nullopt;
        f.hour = f.hour % 12 + (pm ? 12 : 0);
    }
    if (!valid(f)) return std::nullopt;
    return f;
}

}  // namespace conferencia::oracle
