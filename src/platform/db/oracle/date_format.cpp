#include "platform/db/oracle/date_format.h"

#include <array>
#include <cstdio>

#include "platform/db/oracle/number_words.h"
#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

enum class Element {
    Year4, IsoYear4, RoundYear4, Year3, Year2, RoundYear2, Year1,
    MonthName, MonthAbbr, Month, DayName, DayAbbr, DayOfYear, Day, DayOfWeek,
    Hour24, Hour12, Minute, Second, SecondsOfDay, Meridian, MeridianDots,
    Quarter, IsoWeek, Week, WeekOfMonth, Julian, FillMode, Exact,
    SignedYear4, YearSpelled, SignedYearSpelled, YearComma, IsoYear3, IsoYear2, IsoYear1,
    RomanMonth, Century, SignedCentury, Era, EraDots,
    Literal, Quoted, Unsupported, Unknown
};

struct Known {
    std::string_view text;
    Element element;
};

// Longest first wherever one element's text starts another's.
constexpr Known kKnown[] = {
    {"SSSSS", Element::SecondsOfDay}, {"SYYYY", Element::SignedYear4}, {"SYEAR", Element::SignedYearSpelled},
    {"Y,YYY", Element::YearComma},    {"MONTH", Element::MonthName},   {"HH24", Element::Hour24},
    {"HH12", Element::Hour12},        {"YYYY", Element::Year4},        {"IYYY", Element::IsoYear4},
    {"RRRR", Element::RoundYear4},    {"YEAR", Element::YearSpelled},  {"A.M.", Element::MeridianDots},
    {"P.M.", Element::MeridianDots},  {"A.D.", Element::EraDots},      {"B.C.", Element::EraDots},
    {"YYY", Element::Year3},          {"MON", Element::MonthAbbr},     {"DAY", Element::DayName},
    {"DDD", Element::DayOfYear},      {"SCC", Element::SignedCentury}, {"IYY", Element::IsoYear3},
    {"TZH", Element::Unsupported},    {"TZM", Element::Unsupported},   {"TZR", Element::Unsupported},
    {"TZD", Element::Unsupported},    {"YY", Element::Year2},          {"RR", Element::RoundYear2},
    {"MM", Element::Month},           {"DY", Element::DayAbbr},        {"DD", Element::Day},
    {"HH", Element::Hour12},          {"MI", Element::Minute},         {"SS", Element::Second},
    {"AM", Element::Meridian},        {"PM", Element::Meridian},       {"IW", Element::IsoWeek},
    {"WW", Element::Week},            {"FM", Element::FillMode},       {"FX", Element::Exact},
    {"CC", Element::Century},         {"RM", Element::RomanMonth},     {"FF", Element::Unsupported},
    {"EE", Element::Unsupported},     {"DS", Element::Unsupported},    {"DL", Element::Unsupported},
    {"TS", Element::Unsupported},     {"AD", Element::Era},            {"BC", Element::Era},
    {"IY", Element::IsoYear2},        {"Y", Element::Year1},           {"D", Element::DayOfWeek},
    {"Q", Element::Quarter},          {"W", Element::WeekOfMonth},     {"J", Element::Julian},
    {"I", Element::IsoYear1},         {"E", Element::Unsupported},     {"X", Element::Unsupported},
};

bool startsWithUpper(std::string_view text, std::string_view upper) {
    if (text.size() < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

bool isPunctuation(char c) {
    return c == '/' || c == '-' || c == ':' || c == '.' || c == ',' || c == ';' || c == ' ';
}

// The element at the start of `model` and its length in the model.
Element nextElement(std::string_view model, std::size_t &length) {
    for (const Known &k : kKnown) {
        if (startsWithUpper(model, k.text)) {
            length = k.text.size();
            return k.element;
        }
    }
    const char c = model[0];
    if (c == '"') {
        const std::size_t end = model.find('"', 1);
        length = end == std::string_view::npos ? model.size() : end + 1;
        return end == std::string_view::npos ? Element::Unknown : Element::Quoted;
    }
    length = 1;
    return isPunctuation(c) ? Element::Literal : Element::Unknown;
}

std::string badElement(std::string_view element) {
    return "ORA-01821: date format not recognized: element \"" + std::string(element) + "\" is not supported";
}

// Names in upper case, January / Sunday first.
constexpr std::array<std::string_view, 12> kMonthsEn = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                                         "MAY",     "JUNE",     "JULY",      "AUGUST",
                                                         "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<std::string_view, 12> kMonthsPt = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",
                                                         "MAIO",    "JUNHO",     "JULHO",    "AGOSTO",
                                                         "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};
constexpr std::array<std::string_view, 12> kMonAbbrEn = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 12> kMonAbbrPt = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                          "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
constexpr std::array<std::string_view, 7> kDaysEn = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                      "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::array<std::string_view, 7> kDaysPt = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                                      "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
constexpr std::array<std::string_view, 7> kDyEn = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr std::array<std::string_view, 7> kDyPt = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

const std::array<std::string_view, 12> &months(DateLanguage l) {
    return l == DateLanguage::American ? kMonthsEn : kMonthsPt;
}
const std::array<std::string_view, 12> &monthAbbrs(DateLanguage l) {
    return l == DateLanguage::American ? kMonAbbrEn : kMonAbbrPt;
}
const std::array<std::string_view, 7> &days(DateLanguage l) { return l == DateLanguage::American ? kDaysEn : kDaysPt; }
const std::array<std::string_view, 7> &dayAbbrs(DateLanguage l) { return l == DateLanguage::American ? kDyEn : kDyPt; }

using text::characterCount;

// Upper case of ASCII letters and of the Latin-1 letters à..þ written in UTF-8.
std::string upperText(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
        else if (c == 0xC3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 32);
            ++i;
        }
    }
    return out;
}

enum class LetterCase { Upper, Initial, Lower };

// The case a name element asks for: "MONTH", "Month" or "month".
LetterCase caseOf(std::string_view element) {
    const bool firstUpper = element[0] >= 'A' && element[0] <= 'Z';
    const bool secondUpper = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
    if (!firstUpper) return LetterCase::Lower;
    return secondUpper ? LetterCase::Upper : LetterCase::Initial;
}

// `upper` (an upper-case name) in the asked case; Initial capitalises each word.
std::string inCase(std::string_view upper, LetterCase letterCase) {
    if (letterCase == LetterCase::Upper) return std::string(upper);
    std::string out(upper);
    bool wordStart = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        const bool lowerIt = letterCase == LetterCase::Lower || !wordStart;
        if (c >= 'A' && c <= 'Z') {
            if (lowerIt) out[i] = static_cast<char>(c + 32);
            wordStart = false;
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (lowerIt && d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 32);
            wordStart = false;
            ++i;
        } else {
            wordStart = true;
        }
    }
    return out;
}

std::string padded(std::string text, std::size_t width) {
    for (std::size_t n = characterCount(text); n < width; ++n) text += ' ';
    return text;
}

template <std::size_t N>
std::size_t widest(const std::array<std::string_view, N> &names) {
    std::size_t w = 0;
    for (std::string_view n : names) w = std::max(w, characterCount(n));
    return w;
}

std::string ordinalSuffix(long long n) {
    const long long lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "TH";
    switch (n % 10) {
        case 1: return "ST";
        case 2: return "ND";
        case 3: return "RD";
        default: return "TH";
    }
}

bool valid(const DateTimeFields &f) {
    return withinDateRange(f) && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
           f.second >= 0 && f.second <= 59;
}

int dayOfYear(const DateTimeFields &f) {
    return static_cast<int>(dayNumber(f.year, f.month, f.day) - dayNumber(f.year, 1, 1)) + 1;
}

// ISO week and its year: weeks start on Monday, week 1 holds the year's first Thursday.
void isoWeek(const DateTimeFields &f, int &week, int &year) {
    const long long today = dayNumber(f.year, f.month, f.day);
    const int isoDay = (weekday(f) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
    const DateTimeFields thursday = fromSeconds((today - isoDay + 4) * 86400);
    year = thursday.year;
    week = (dayOfYear(thursday) - 1) / 7 + 1;
}

}  // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

long long dayNumber(int y, int m, int d) {
    // Howard Hinnant's days_from_civil.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long secondsOf(const DateTimeFields &f) {
    return dayNumber(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

DateTimeFields fromSeconds(long long seconds) {
    long long z = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long rest = seconds - z * 86400;
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    DateTimeFields f;
    f.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    f.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    f.year = static_cast<int>(yoe + era * 400 + (f.month <= 2));
    f.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    f.minute = static_cast<int>(rest / 60);
    f.second = static_cast<int>(rest % 60);
    return f;
}

int weekday(const DateTimeFields &f) {
    // 1970-01-01 was a Thursday (5).
    const long long d = dayNumber(f.year, f.month, f.day);
    return static_cast<int>(((d + 4) % 7 + 7) % 7) + 1;
}

bool withinDateRange(const DateTimeFields &f) { return f.year >= 1 && f.year <= 9999; }

std::optional<DateTimeFields> parseStoredDate(std::string_view text) {
    DateTimeFields f;
    auto digits = [&](std::size_t at, std::size_t count, int &value) {
        value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (!digits(0, 4, f.year) || text[4] != '-' || !digits(5, 2, f.month) || text[7] != '-' || !digits(8, 2, f.day))
        return std::nullopt;
    if (text.size() == 19 && (text[10] != ' ' || !digits(11, 2, f.hour) || text[13] != ':' ||
                              !digits(14, 2, f.minute) || text[16] != ':' || !digits(17, 2, f.second)))
        return std::nullopt;
    if (!valid(f)) return std::nullopt;
    return f;
}

std::string storedDate(const DateTimeFields &f) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

namespace {

// The elements that write a number, and so may take a suffix.
bool isNumberElement(Element e) {
    switch (e) {
        case Element::Year4: case Element::IsoYear4: case Element::RoundYear4: case Element::Year3:
        case Element::Year2: case Element::RoundYear2: case Element::Year1: case Element::Month:
        case Element::DayOfYear: case Element::Day: case Element::DayOfWeek: case Element::Hour24:
        case Element::Hour12: case Element::Minute: case Element::Second: case Element::SecondsOfDay:
        case Element::Quarter: case Element::IsoWeek: case Element::Week: case Element::WeekOfMonth:
        case Element::Julian: case Element::SignedYear4: case Element::IsoYear3: case Element::IsoYear2:
        case Element::IsoYear1: case Element::Century: case Element::SignedCentury:
            return true;
        default:
            return false;
    }
}

enum Suffix : unsigned char { NoSuffix, Ordinal, Spelled, SpelledOrdinal };

}  // namespace

DateModel parseDateModel(std::string_view model) {
    DateModel parsed;
    parsed.text = std::string(model);
    while (!model.empty()) {
        std::size_t length = 0;
        const Element e = nextElement(model, length);
        DateModel::Part part;
        part.element = static_cast<unsigned char>(e);
        part.length = static_cast<std::uint32_t>(length);
        model.remove_prefix(length);
        if (isNumberElement(e)) {
            if (startsWithUpper(model, "SPTH") || startsWithUpper(model, "THSP")) part.suffix = SpelledOrdinal;
            else if (startsWithUpper(model, "SP")) part.suffix = Spelled;
            else if (startsWithUpper(model, "TH")) part.suffix = Ordinal;
            model.remove_prefix(part.suffix == SpelledOrdinal ? 4 : part.suffix ? 2 : 0);
        }
        parsed.parts.push_back(part);
    }
    return parsed;
}

std::optional<std::string> formatDate(const DateTimeFields &f, std::string_view model, DateLanguage language,
                                      std::string &error) {
    return formatDate(f, parseDateModel(model), language, error);
}

std::optional<std::string> formatDate(const DateTimeFields &f, const DateModel &parsed, DateLanguage language,
                                      std::string &error) {
    std::string out;
    bool fill = false;
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    std::string_view model = parsed.text;  // from the part at hand on
    for (const DateModel::Part &part : parsed.parts) {
        const std::size_t length = part.length;
        const auto e = static_cast<Element>(part.element);
        const std::string_view elementText = model.substr(0, length);
        long long number = -1;
        int width = 0;
        switch (e) {
            case Element::Year4: case Element::RoundYear4: number = f.year; width = 4; break;
            case Element::IsoYear4: { int w = 0, y = 0; isoWeek(f, w, y); number = y; width = 4; break; }
            case Element::Year3: number = f.year % 1000; width = 3; break;
            case Element::Year2: case Element::RoundYear2: number = f.year % 100; width = 2; break;
            case Element::Year1: number = f.year % 10; width = 1; break;
            case Element::Month: number = f.month; width = 2; break;
            case Element::DayOfYear: number = dayOfYear(f); width = 3; break;
            case Element::Day: number = f.day; width = 2; break;
            case Element::DayOfWeek: number = weekday(f); width = 1; break;
            case Element::Hour24: number = f.hour; width = 2; break;
            case Element::Hour12: number = hour12; width = 2; break;
            case Element::Minute: number = f.minute; width = 2; break;
            case Element::Second: number = f.second; width = 2; break;
            case Element::SecondsOfDay: number = f.hour * 3600 + f.minute * 60 + f.second; width = 5; break;
            case Element::Quarter: number = (f.month - 1) / 3 + 1; width = 1; break;
            case Element::IsoWeek: { int w = 0, y = 0; isoWeek(f, w, y); number = w; width = 2; break; }
            case Element::Week: number = (dayOfYear(f) - 1) / 7 + 1; width = 2; break;
            case Element::WeekOfMonth: number = (f.day - 1) / 7 + 1; width = 1; break;
            case Element::Julian: number = dayNumber(f.year, f.month, f.day) + 2440588; width = 7; break;
            case Element::MonthName: {
                const std::string name = inCase(months(language)[f.month - 1], caseOf(elementText));
                out += fill ? name : padded(name, widest(months(language)));
                break;
            }
            case Element::MonthAbbr: out += inCase(monthAbbrs(language)[f.month - 1], caseOf(elementText)); break;
            case Element::DayName: {
                const std::string name = inCase(days(language)[weekday(f) - 1], caseOf(elementText));
                out += fill ? name : padded(name, widest(days(language)));
                break;
            }
            case Element::DayAbbr: out += inCase(dayAbbrs(language)[weekday(f) - 1], caseOf(elementText)); break;
            case Element::Meridian: {
                const std::string m = f.hour < 12 ? "AM" : "PM";
                out += inCase(m, caseOf(elementText));
                break;
            }
            case Element::MeridianDots: out += inCase(f.hour < 12 ? "A.M." : "P.M.", caseOf(elementText)); break;
            case Element::Era: out += inCase("AD", caseOf(elementText)); break;
            case Element::EraDots: out += inCase("A.D.", caseOf(elementText)); break;
            case Element::SignedYear4:
                // The sign's place: blank for the years of this calendar (AD).
                if (!fill) out += ' ';
                number = f.year;
                width = 4;
                break;
            case Element::SignedYearSpelled:
            case Element::YearSpelled:
                if (e == Element::SignedYearSpelled && !fill) out += ' ';
                out += inCase(spelledYear(f.year), caseOf(elementText));
                break;
            case Element::YearComma: {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%d,%03d", f.year / 1000, f.year % 1000);
                out += buf;
                break;
            }
            case Element::IsoYear3:
            case Element::IsoYear2:
            case Element::IsoYear1: {
                int w = 0, y = 0;
                isoWeek(f, w, y);
                width = e == Element::IsoYear3 ? 3 : e == Element::IsoYear2 ? 2 : 1;
                number = y % (width == 3 ? 1000 : width == 2 ? 100 : 10);
                break;
            }
            case Element::SignedCentury:
            case Element::Century:
                // 2000 is of the 20th century, 2001 of the 21st.
                if (e == Element::SignedCentury && !fill) out += ' ';
                number = (f.year + 99) / 100;
                width = 2;
                break;
            case Element::RomanMonth: {
                const std::string numeral = inCase(romanNumeral(f.month), caseOf(elementText));
                out += fill ? numeral : padded(numeral, 4);
                break;
            }
            case Element::FillMode: fill = !fill; break;
            case Element::Exact: break;
            case Element::Literal: out += model[0]; break;
            case Element::Quoted: out += model.substr(1, length - 2); break;
            case Element::Unsupported: error = badElement(elementText); return std::nullopt;
            case Element::Unknown: error = badElement(elementText); return std::nullopt;
        }
        model.remove_prefix(length);
        if (number < 0) continue;
        // SP (spelled), SPTH / THSP (spelled ordinal) and TH (ordinal) suffixes
        // of a number element, always in English; the words take the case of
        // the element (of its letter and the suffix's first for one letter).
        const bool ordinalWords = part.suffix == SpelledOrdinal;
        if (ordinalWords || part.suffix == Spelled) {
            std::string caseKey(elementText);
            if (caseKey.size() == 1) caseKey += model[0];
            out += inCase(ordinalWords ? spelledOrdinal(number) : spelledNumber(number), caseOf(caseKey));
            model.remove_prefix(ordinalWords ? 4 : 2);
            continue;
        }
        if (fill) {
            out += std::to_string(number);
        } else {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%0*lld", width, number);
            out += buf;
        }
        if (part.suffix == Ordinal) {
            out += inCase(ordinalSuffix(number), caseOf(model.substr(0, 2)));
            model.remove_prefix(2);
        }
    }
    return out;
}

int weekdayFromName(std::string_view name, DateLanguage language) {
    // As NEXT_DAY reads it: the abbreviation at least, and whatever follows
    // it ignored ('SEXTA' is Friday as 'SEX' and 'SEXTA-FEIRA' are).
    const std::string upper = upperText(name);
    for (std::size_t i = 0; i < 7; ++i)
        if (upper.starts_with(dayAbbrs(language)[i])) return static_cast<int>(i) + 1;
    return 0;
}

std::optional<DateTimeFields> parseDate(std::string_view text, std::string_view model, DateLanguage language,
                                        const DateTimeFields &today, std::string &error) {
    DateTimeFields f;
    f.year = today.year;
    f.month = today.month;
    f.day = 1;
    bool pm = false, meridian = false, twelveHour = false, fill = false, exact = false, bc = false;
    int dayOfYearValue = 0;
    long long julian = -1;
    int secondsOfDay = -1;
    std::size_t pos = 0;
    auto fail = [&](const char *message) -> std::optional<DateTimeFields> {
        error = message;
        return std::nullopt;
    };
    // Reads a number of up to `width` digits (exactly `width` under FX).
    auto readNumber = [&](int width, long long &value) -> bool {
        std::size_t n = 0;
        value = 0;
        while (pos < text.size() && n < static_cast<std::size_t>(width) && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++n;
        }
        if (n == 0) {
            if (pos >= text.size()) error = "ORA-01840: input value not long enough for date format";
            else error = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return false;
        }
        if (exact && !fill && n != static_cast<std::size_t>(width)) {
            error = "ORA-01862: the numeric value does not match the length of the format item";
            return false;
        }
        return true;
    };
    // Reads the longest of `names` (any case) at pos; 0-based index or -1.
    auto readName = [&](std::initializer_list<const std::string_view *> lists, std::size_t count) -> int {
        const std::string upper = upperText(text.substr(pos));
        std::size_t best = 0;
        int found = -1;
        for (const std::string_view *list : lists)
            for (std::size_t i = 0; i < count; ++i)
                if (list[i].size() > best && upper.compare(0, list[i].size(), list[i]) == 0) {
                    best = list[i].size();
                    found = static_cast<int>(i);
                }
        pos += best;
        return found;
    };
    // Without FX, Oracle ignores extra blanks.
    auto skipBlanks = [&] {
        while (!exact && pos < text.size() && text[pos] == ' ') ++pos;
    };
    // A text that ends where only the time of day is left to read is a date
    // at midnight: '2024-03-05' by 'YYYY-MM-DD HH24:MI:SS'.
    auto onlyTimeLeft = [](std::string_view rest) {
        while (!rest.empty()) {
            std::size_t n = 0;
            switch (nextElement(rest, n)) {
                case Element::Hour24: case Element::Hour12: case Element::Minute: case Element::Second:
                case Element::SecondsOfDay: case Element::Meridian: case Element::MeridianDots:
                case Element::Literal: case Element::FillMode:
                    break;
                default:
                    return false;
            }
            rest.remove_prefix(n);
        }
        return true;
    };
    while (!model.empty()) {
        if (!exact) {
            std::size_t at = pos;
            while (at < text.size() && text[at] == ' ') ++at;
            if (at == text.size() && onlyTimeLeft(model)) break;
        }
        std::size_t length = 0;
        const Element e = nextElement(model, length);
        const std::string_view elementText = model.substr(0, length);
        long long v = 0;
        if (e != Element::Literal && e != Element::Quoted && e != Element::FillMode && e != Element::Exact)
            skipBlanks();
        switch (e) {
            case Element::Year4:
            case Element::RoundYear4:
                if (!readNumber(4, v)) return std::nullopt;
                f.year = static_cast<int>(v);
                break;
            case Element::Year3:
            case Element::Year1: {
                const int width = e == Element::Year3 ? 3 : 1;
                if (!readNumber(width, v)) return std::nullopt;
                const int unit = width == 3 ? 1000 : 10;
                f.year = today.year - today.year % unit + static_cast<int>(v);
                break;
            }
            case Element::Year2: {
                // Without FX, YY also reads a four-digit year as YYYY would.
                const std::size_t start = pos;
                if (!readNumber(exact ? 2 : 4, v)) return std::nullopt;
                f.year = pos - start <= 2 ? today.year - today.year % 100 + static_cast<int>(v) : static_cast<int>(v);
                break;
            }
            case Element::SignedYear4: {
                bool beforeChrist = false;
                if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) beforeChrist = text[pos++] == '-';
                if (!readNumber(4, v)) return std::nullopt;
                if (beforeChrist) bc = true;
                f.year = static_cast<int>(v);
                break;
            }
            case Element::YearComma: {
                long long thousands = 0;
                if (!readNumber(1, thousands)) return std::nullopt;
                if (pos < text.size() && text[pos] == ',') ++pos;
                else if (exact) return fail("ORA-01861: literal does not match format string");
                if (!readNumber(3, v)) return std::nullopt;
                f.year = static_cast<int>(thousands * 1000 + v);
                break;
            }
            case Element::RomanMonth: {
                static constexpr std::string_view kNumerals[] = {"I",   "II", "III", "IV", "V",  "VI",
                                                                 "VII", "VIII", "IX", "X", "XI", "XII"};
                const int m = readName({kNumerals}, 12);
                if (m < 0) return fail("ORA-01843: not a valid month");
                f.month = m + 1;
                break;
            }
            case Element::Era:
            case Element::EraDots: {
                const std::string upper = upperText(text.substr(pos, 4));
                if (upper.rfind("A.D.", 0) == 0 || upper.rfind("B.C.", 0) == 0) {
                    bc = bc || upper[0] == 'B';
                    pos += 4;
                } else if (upper.rfind("AD", 0) == 0 || upper.rfind("BC", 0) == 0) {
                    bc = bc || upper[0] == 'B';
                    pos += 2;
                } else {
                    return fail("ORA-01856: BC/B.C. or AD/A.D. required");
                }
                break;
            }
            case Element::RoundYear2: {
                // RR: a two-digit year in the century nearest the current year;
                // four digits are the year itself.
                const std::size_t start = pos;
                if (!readNumber(exact ? 2 : 4, v)) return std::nullopt;
                if (pos - start <= 2) {
                    const int current = today.year % 100;
                    int century = today.year - current;
                    if (current < 50 && v >= 50) century -= 100;
                    else if (current >= 50 && v < 50) century += 100;
                    f.year = century + static_cast<int>(v);
                } else {
                    f.year = static_cast<int>(v);
                }
                break;
            }
            case Element::Month:
                if (!exact && pos < text.size() && (text[pos] | 0x20) >= 'a' && (text[pos] | 0x20) <= 'z') {
                    // Without FX, MM also reads a month's name.
                    const int m = readName({months(language).data(), monthAbbrs(language).data()}, 12);
                    if (m < 0) return fail("ORA-01843: not a valid month");
                    f.month = m + 1;
                    break;
                }
                if (!readNumber(2, v)) return std::nullopt;
                if (v < 1 || v > 12) return fail("ORA-01843: not a valid month");
                f.month = static_cast<int>(v);
                break;
            case Element::MonthName:
            case Element::MonthAbbr: {
                const int m = readName({months(language).data(), monthAbbrs(language).data()}, 12);
                if (m < 0) return fail("ORA-01843: not a valid month");
                f.month = m + 1;
                break;
            }
            case Element::Day:
                if (!readNumber(2, v)) return std::nullopt;
                if (v < 1 || v > 31) return fail("ORA-01847: day of month must be between 1 and last day of month");
                f.day = static_cast<int>(v);
                break;
            case Element::DayOfYear:
                if (!readNumber(3, v)) return std::nullopt;
                if (v < 1 || v > 366)
                    return fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
                dayOfYearValue = static_cast<int>(v);
                break;
            case Element::DayOfWeek:
                if (!readNumber(1, v)) return std::nullopt;
                if (v < 1 || v > 7) return fail("ORA-01846: not a valid day of the week");
                break;
            case Element::DayName:
            case Element::DayAbbr:
                if (readName({days(language).data(), dayAbbrs(language).data()}, 7) < 0)
                    return fail("ORA-01846: not a valid day of the week");
                break;
            case Element::Hour24:
                if (!readNumber(2, v)) return std::nullopt;
                if (v > 23) return fail("ORA-01850: hour must be between 0 and 23");
                f.hour = static_cast<int>(v);
                break;
            case Element::Hour12:
                if (!readNumber(2, v)) return std::nullopt;
                if (v < 1 || v > 12) return fail("ORA-01849: hour must be between 1 and 12");
                f.hour = static_cast<int>(v);
                twelveHour = true;
                break;
            case Element::Minute:
                if (!readNumber(2, v)) return std::nullopt;
                if (v > 59) return fail("ORA-01851: minutes must be between 0 and 59");
                f.minute = static_cast<int>(v);
                break;
            case Element::Second:
                if (!readNumber(2, v)) return std::nullopt;
                if (v > 59) return fail("ORA-01852: seconds must be between 0 and 59");
                f.second = static_cast<int>(v);
                break;
            case Element::SecondsOfDay:
                if (!readNumber(5, v)) return std::nullopt;
                if (v > 86399) return fail("ORA-01853: seconds in day must be between 0 and 86399");
                secondsOfDay = static_cast<int>(v);
                break;
            case Element::Julian:
                if (!readNumber(7, v)) return std::nullopt;
                julian = v;
                break;
            case Element::Meridian:
            case Element::MeridianDots: {
                const std::string upper = upperText(text.substr(pos, 4));
                if (upper.rfind("A.M.", 0) == 0 || upper.rfind("P.M.", 0) == 0) {
                    pm = upper[0] == 'P';
                    pos += 4;
                } else if (upper.rfind("AM", 0) == 0 || upper.rfind("PM", 0) == 0) {
                    pm = upper[0] == 'P';
                    pos += 2;
                } else {
                    return fail("ORA-01855: AM/A.M. or PM/P.M. required");
                }
                meridian = true;
                break;
            }
            case Element::Quarter:
            case Element::IsoWeek:
            case Element::Week:
            case Element::WeekOfMonth:
            case Element::IsoYear4:
            case Element::IsoYear3:
            case Element::IsoYear2:
            case Element::IsoYear1:
            case Element::YearSpelled:
            case Element::SignedYearSpelled:
            case Element::Century:
            case Element::SignedCentury:
                return fail("ORA-01820: format code cannot appear in date input format");
            case Element::FillMode: fill = !fill; break;
            case Element::Exact: exact = !exact; break;
            case Element::Literal:
                if (exact) {
                    if (pos >= text.size() || text[pos] != model[0])
                        return fail("ORA-01861: literal does not match format string");
                    ++pos;
                } else {
                    // Any punctuation of the text stands for the model's, blanks around it ignored.
                    skipBlanks();
                    if (pos < text.size() && !(text[pos] >= '0' && text[pos] <= '9') &&
                        !((text[pos] | 0x20) >= 'a' && (text[pos] | 0x20) <= 'z'))
                        ++pos;
                    skipBlanks();
                }
                break;
            case Element::Quoted: {
                const std::string_view literal = model.substr(1, length - 2);
                if (upperText(text.substr(pos, literal.size())) != upperText(literal))
                    return fail("ORA-01861: literal does not match format string");
                pos += literal.size();
                break;
            }
            case Element::Unsupported:
            case Element::Unknown: error = badElement(elementText); return std::nullopt;
        }
        model.remove_prefix(length);
        if (startsWithUpper(model, "TH") || startsWithUpper(model, "SP")) {
            error = badElement(model.substr(0, 2));
            return std::nullopt;
        }
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos != text.size()) return fail("ORA-01830: date format picture ends before converting entire input string");
    if (f.year == 0)
        return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // Oracle keeps dates before Christ; the embedded database's DATE begins in year 1.
    if (bc) return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0: years BC are not supported");
    if (julian >= 0) {
        if (julian < 1721424 || julian > 5373484)
            return fail("ORA-01854: julian date must be between 1 and 5373484");
        const DateTimeFields d = fromSeconds((julian - 2440588) * 86400);
        f.year = d.year;
        f.month = d.month;
        f.day = d.day;
    }
    if (dayOfYearValue > 0) {
        if (dayOfYearValue > (isLeapYear(f.year) ? 366 : 365))
            return fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        const DateTimeFields d = fromSeconds((dayNumber(f.year, 1, 1) + dayOfYearValue - 1) * 86400);
        f.month = d.month;
        f.day = d.day;
    }
    if (secondsOfDay >= 0) {
        f.hour = secondsOfDay / 3600;
        f.minute = secondsOfDay / 60 % 60;
        f.second = secondsOfDay % 60;
    }
    if (twelveHour || meridian) {
        if (meridian && !twelveHour && f.hour > 12) return fail("ORA-01849: hour must be between 1 and 12");
        f.hour = f.hour % 12 + (pm ? 12 : 0);
    }
    if (f.day > daysInMonth(f.year, f.month)) return fail("ORA-01839: date not valid for month specified");
    if (!valid(f)) return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    return f;
}

}  // namespace conferencia::oracle
