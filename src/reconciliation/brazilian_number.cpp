#include "reconciliation/brazilian_number.h"

#include <string>

namespace conferencia::reconciliation {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, including the no-break space that spreadsheets put in amounts.
std::string_view trim(std::string_view s) {
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
        else if (s.size() >= 2 && s[0] == '\xC2' && s[1] == '\xA0') s.remove_prefix(2);
        else break;
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
        else if (s.size() >= 2 && s[s.size() - 2] == '\xC2' && s.back() == '\xA0') s.remove_suffix(2);
        else break;
    }
    return s;
}

// Upper case of ASCII letters; "é"/"É" become "E" so "Débito" reads as "DEBITO".
std::string foldMark(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\xC3' && i + 1 < s.size() && (s[i + 1] == '\xA9' || s[i + 1] == '\x89')) {
            out += 'E';
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if (c != '.') {
            out += c;
        }
    }
    return out;
}

bool isMarkByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// "1.234.567": groups of three after a first group of one to three digits.
bool validGrouping(std::string_view integer) {
    size_t first = integer.find('.');
    if (first == std::string_view::npos) return true;
    if (first == 0 || first > 3) return false;
    size_t pos = first;
    while (pos != std::string_view::npos) {
        const size_t next = integer.find('.', pos + 1);
        const size_t end = next == std::string_view::npos ? integer.size() : next;
        if (end - pos - 1 != 3) return false;
        pos = next;
    }
    return true;
}

// Cents of digits before and after the decimal separator (dots of the
// integer part already checked as grouping).
std::optional<Cents> centsOf(std::string_view integer, std::string_view fraction) {
    Cents units = 0;
    int digits = 0;
    for (char c : integer) {
        if (c == '.') continue;
        if (!isDigit(c)) return std::nullopt;
        if (++digits > 15) return std::nullopt;  // beyond any ledger's figure, and safe from overflow
        units = units * 10 + (c - '0');
    }
    Cents cents = 0;
    for (size_t i = 0; i < fraction.size(); ++i)
        if (!isDigit(fraction[i])) return std::nullopt;
    if (fraction.size() > 0) cents += (fraction[0] - '0') * 10;
    if (fraction.size() > 1) cents += fraction[1] - '0';
    if (fraction.size() > 2 && fraction[2] >= '5') cents += 1;  // half away from zero, the sign comes later
    if (digits == 0 && fraction.empty()) return std::nullopt;
    return units * 100 + cents;
}

}  // namespace

std::optional<BalanceMark> parseMark(std::string_view text) {
    const std::string m = foldMark(trim(text));
    if (m == "D" || m == "DB" || m == "DEB" || m == "DEBITO" || m == "DEVEDOR") return BalanceMark::Debit;
    if (m == "C" || m == "CR" || m == "CRED" || m == "CREDITO" || m == "CREDOR") return BalanceMark::Credit;
    return std::nullopt;
}

std::optional<ParsedAmount> parseAmount(std::string_view text) {
    std::string_view s = trim(text);
    ParsedAmount result;
    // A D/C mark after the figure.
    size_t markStart = s.size();
    while (markStart > 0 && isMarkByte(s[markStart - 1])) --markStart;
    if (markStart < s.size()) {
        const auto mark = parseMark(s.substr(markStart));
        if (!mark) return std::nullopt;
        result.mark = *mark;
        s = trim(s.substr(0, markStart));
    }
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = trim(s.substr(1, s.size() - 2));
    }
    if (s.size() >= 2 && s.substr(0, 2) == "R$") s = trim(s.substr(2));
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (negative && s.front() == '-') return std::nullopt;  // "(-1)" is no amount anyone writes
        negative = negative || s.front() == '-';
        s = trim(s.substr(1));
    } else if (!s.empty() && s.back() == '-') {  // "1.234,56-" as some ledgers print credits
        if (negative) return std::nullopt;
        negative = true;
        s = trim(s.substr(0, s.size() - 1));
    }
    if (s.size() >= 2 && s.substr(0, 2) == "R$") s = trim(s.substr(2));
    if (s.empty()) return std::nullopt;

    std::string_view integer, fraction;
    const size_t comma = s.find(',');
    if (comma != std::string_view::npos) {
        if (s.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
        integer = s.substr(0, comma);
        fraction = s.substr(comma + 1);
        if (fraction.empty() || fraction.find('.') != std::string_view::npos) return std::nullopt;
        if (!validGrouping(integer)) return std::nullopt;
    } else {
        const size_t dot = s.find('.');
        const bool oneDot = dot != std::string_view::npos && s.find('.', dot + 1) == std::string_view::npos;
        const bool groupedThousands = dot != std::string_view::npos && (!oneDot || (s.size() - dot - 1 == 3 &&
                                                                                      !(dot == 1 && s[0] == '0')));
        if (groupedThousands) {
            if (!validGrouping(s)) return std::nullopt;
            integer = s;
        } else if (oneDot) {
            integer = s.substr(0, dot);
            fraction = s.substr(dot + 1);
            if (fraction.empty()) return std::nullopt;
        } else {
            integer = s;
        }
    }
    const auto cents = centsOf(integer, fraction);
    if (!cents) return std::nullopt;
    result.cents = negative ? -*cents : *cents;
    return result;
}

}  // namespace conferencia::reconciliation
