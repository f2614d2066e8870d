#include "platform/spreadsheet/xlsx/xml_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace conferencia::spreadsheet::xlsx {
namespace {

// 0 for bytes copied as they are; otherwise the byte needs a replacement.
constexpr auto kSpecial = [] {
    struct Table {
        bool special[256]{};
    } table;
    for (int c = 0; c < 0x20; ++c) table.special[c] = c != '\t' && c != '\n';
    table.special[static_cast<unsigned char>('&')] = true;
    table.special[static_cast<unsigned char>('<')] = true;
    table.special[static_cast<unsigned char>('>')] = true;
    table.special[static_cast<unsigned char>('"')] = true;
    return table;
}();

std::size_t put(char *out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

}  // namespace

std::size_t escapeXml(std::string_view text, char *out) {
    char *const start = out;
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *run = p;
        while (p < end && !kSpecial.special[static_cast<unsigned char>(*p)]) ++p;
        std::memcpy(out, run, static_cast<std::size_t>(p - run));
        out += p - run;
        if (p == end) break;
        const char c = *p++;
        switch (c) {
        case '&': out += put(out, "&amp;"); break;
        case '<': out += put(out, "&lt;"); break;
        case '>': out += put(out, "&gt;"); break;
        case '"': out += put(out, "&quot;"); break;
        default: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            out += put(out, "_x00");
            *out++ = kHex[byte >> 4];
            *out++ = kHex[byte & 0xF];
            *out++ = '_';
        }
        }
    }
    return static_cast<std::size_t>(out - start);
}

std::string escapedXml(std::string_view text) {
    std::string out(text.size() * kEscapeGrowth, '\0');
    out.resize(escapeXml(text, out.data()));
    return out;
}

bool needsSpacePreserved(std::string_view text) {
    if (text.empty()) return false;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return isSpace(text.front()) || isSpace(text.back());
}

std::size_t writeNumber(double value, char *out) {
    // Whole numbers are the common case (codes, counts, day numbers) and
    // print faster as integers.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return static_cast<std::size_t>(std::to_chars(out, out + kMaxNumberLength, static_cast<std::int64_t>(value)).ptr - out);
    return static_cast<std::size_t>(std::to_chars(out, out + kMaxNumberLength, value).ptr - out);
}

}  // namespace conferencia::spreadsheet::xlsx
