#include "platform/db/oracle/utf8_text.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace conferencia::oracle {

CodePoints decode(std::string_view s) {
    CodePoints out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (const auto c = text::decodeCodePoint(s, i)) {
            out.push_back(*c);
        } else {
            out.push_back(kRawByte + static_cast<unsigned char>(s[i]));
            ++i;
        }
    }
    return out;
}

void encode(char32_t c, std::string &out) {
    if (c >= kRawByte && c < kRawByte + 0x100) {
        out += static_cast<char>(c - kRawByte);
    } else {
        text::appendUtf8(out, c);
    }
}

std::string encode(const CodePoints &cs, std::size_t from, std::size_t to) {
    std::string out;
    to = std::min(to, cs.size());
    for (std::size_t i = from; i < to; ++i) encode(cs[i], out);
    return out;
}

// Case pairs of Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t toUpperChar(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0xB5) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x137 && c != 0x131) return (c & 1) ? c - 1 : c;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

char32_t toLowerChar(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0xC0) return c;
    if (c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x137 && c != 0x130) return (c & 1) ? c : c + 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return (c & 1) ? c : c + 1;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::string upperText(std::string_view text) {
    CodePoints cs = decode(text);
    for (char32_t &c : cs) c = toUpperChar(c);
    return encode(cs);
}

}  // namespace conferencia::oracle
