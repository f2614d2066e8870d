#include "reconciliation/trial_balance_date.h"

#include <cctype>
#include <string>
#include <vector>

namespace conferencia::reconciliation {
namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool realDay(const NamedDay &d) { return d.year >= 1900 && d.year <= 2999 && db::isValidDate(d.year, d.month, d.day); }

int number(std::string_view s, std::size_t at, std::size_t length) {
    int n = 0;
    for (std::size_t k = 0; k < length; ++k) n = n * 10 + (s[at + k] - '0');
    return n;
}

}  // namespace

std::optional<NamedDay> dayInFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::vector<NamedDay> found;
    // Runs of digits and separators, read as one date each.
    for (std::size_t i = 0; i < name.size();) {
        if (!digit(name[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::string digits;
        std::vector<std::size_t> groups;  // lengths of the digit groups
        while (end < name.size()) {
            if (digit(name[end])) {
                if (groups.empty() || (end > i && !digit(name[end - 1]))) groups.push_back(0);
                ++groups.back();
                digits += name[end];
                ++end;
            } else if ((name[end] == '-' || name[end] == '.' || name[end] == '_') && end + 1 < name.size() &&
                       digit(name[end + 1]) && groups.size() < 3) {
                ++end;
            } else {
                break;
            }
        }
        std::optional<NamedDay> day;
        const std::vector<std::size_t> ymd{4, 2, 2}, dmy{2, 2, 4};
        if (groups == ymd || (groups.size() == 1 && digits.size() == 8 && digits[0] != '0' && number(digits, 0, 2) >= 19))
            day = NamedDay{number(digits, 0, 4), number(digits, 4, 2), number(digits, 6, 2)};
        else if (groups == dmy)
            day = NamedDay{number(digits, 4, 4), number(digits, 2, 2), number(digits, 0, 2)};
        if (day && realDay(*day)) found.push_back(*day);
        i = end;
    }
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

std::optional<db::DateTime> otherDayInFileName(std::string_view path, db::DateTime base) {
    const std::optional<NamedDay> named = dayInFileName(path);
    if (!named) return std::nullopt;
    const db::CivilDateTime c = db::toCivil(base);
    if (*named == NamedDay{c.year, c.month, c.day}) return std::nullopt;
    return db::toDateTime(named->year, named->month, named->day);
}

}  // namespace conferencia::reconciliation
