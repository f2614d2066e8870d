/*
 * Converts text between UTF-8 and UTF-16 units one code point at a time, writing code points from
 * U+10000 up as surrogate pairs and joining such pairs on the way back.
 */
#include "wide_text.h"

#include "platform/text/utf8.h"

namespace conferencia::db::odbc {
namespace {

using text::appendUtf8;
constexpr char32_t kReplacement = text::kReplacementCharacter;

}  // namespace

std::basic_string<SQLWCHAR> toWide(std::string_view utf8) {
    std::basic_string<SQLWCHAR> out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = text::nextCodePoint(utf8, i);
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            out += static_cast<SQLWCHAR>(0xD800 + (c >> 10));
            out += static_cast<SQLWCHAR>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<SQLWCHAR>(c);
        }
    }
    return out;
}

std::string fromWide(const SQLWCHAR *text, size_t units) {
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        char32_t c = text[i];
        // The bound on i + 1 keeps a high half in the last unit from reading past the text; it
        // then becomes U+FFFD below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace conferencia::db::odbc
