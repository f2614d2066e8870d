#pragma once
// Windows-1252, the "ANSI" code page of Windows in Brazil and western
// Europe, which files written on Windows without a byte-order mark use
// (Notepad's "ANSI", Excel's CSV, INI files). It is Latin-1 but for
// 0x80..0x9F, where Windows puts typographic signs (– — ‘ ’ “ ” € …).
// The five bytes the code page leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// become U+0081 U+008D U+008F U+0090 U+009D, as Windows' own conversion
// (MultiByteToWideChar) gives them, so that every byte has a character and
// the conversion never fails. Header-only, like utf8.h.

#include <array>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace conferencia::text {

/// The code point of one Windows-1252 byte.
constexpr char32_t windows1252CodePoint(unsigned char byte) {
    constexpr std::array<char32_t, 32> k80to9F = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
    };
    return byte >= 0x80 && byte <= 0x9F ? k80to9F[byte - 0x80] : byte;
}

/// The Windows-1252 bytes as UTF-8.
inline std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) appendUtf8(out, windows1252CodePoint(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace conferencia::text
