#include "platform/db/oracle/number_words.h"

#include <string_view>

namespace conferencia::oracle {
namespace {

constexpr std::string_view kOnes[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                                      "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                      "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                      "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
constexpr std::string_view kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY",
                                      "NINETY"};

// 1 .. 999 appended to `out`, words separated by blanks.
void appendHundreds(std::string &out, long long n) {
    auto add = [&](std::string_view word) {
        if (!out.empty() && out.back() != '-') out += ' ';
        out += word;
    };
    if (n >= 100) {
        add(kOnes[n / 100]);
        add("HUNDRED");
        n %= 100;
    }
    if (n >= 20) {
        add(kTens[n / 10]);
        if (n % 10) out += "-" + std::string(kOnes[n % 10]);
    } else if (n > 0) {
        add(kOnes[n]);
    }
}

}  // namespace

std::string spelledNumber(long long n) {
    if (n <= 0) return std::string(kOnes[0]);
    std::string out;
    static constexpr struct {
        long long unit;
        std::string_view name;
    } kScales[] = {{1000000, "MILLION"}, {1000, "THOUSAND"}};
    for (const auto &s : kScales) {
        if (n >= s.unit) {
            appendHundreds(out, n / s.unit);
            out += ' ';
            out += s.name;
            n %= s.unit;
        }
    }
    appendHundreds(out, n);
    return out;
}

std::string spelledOrdinal(long long n) {
    std::string words = spelledNumber(n);
    const std::size_t start = words.find_last_of(" -") + 1;  // npos + 1 is 0
    const std::string last = words.substr(start);
    static constexpr struct {
        std::string_view cardinal, ordinal;
    } kIrregular[] = {{"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
                      {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    for (const auto &w : kIrregular)
        if (last == w.cardinal) return words.substr(0, start) + std::string(w.ordinal);
    if (last.back() == 'Y') return words.substr(0, words.size() - 1) + "IETH";
    return words + "TH";
}

std::string spelledYear(int year) {
    const int high = year / 100, low = year % 100;
    // 2000 .. 2009 are "TWO THOUSAND ..."; other years go by their hundreds.
    if (high == 0 || (high % 10 == 0 && low < 10)) return spelledNumber(year);
    if (low == 0) return spelledNumber(high) + " HUNDRED";
    return spelledNumber(high) + " " + spelledNumber(low);
}

std::string romanNumeral(int n) {
    static constexpr struct {
        int value;
        std::string_view text;
    } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                     {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto &r : kNumerals)
        for (; n >= r.value; n -= r.value) out += r.text;
    return out;
}

}  // namespace conferencia::oracle
