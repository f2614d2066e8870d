#pragma once
// The program's one UTF-8 codec, shared by every layer that turns text into
// code points (spreadsheet writers and readers, the ODBC wide-character
// bridge, the embedded database's text functions, the checks of what the
// user hands in). Strict: an overlong form (C0 AF for "/"), a surrogate
// (ED A0 80), a value above U+10FFFF (F4 90 80 80) and a cut sequence are
// all malformed. Header-only so that the server extension, which links none
// of our libraries, can use it too.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace conferencia::text {

/// The code point that stands for a malformed sequence.
constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The UTF-8 byte-order mark that Windows programs put before their text.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

/// Decodes the well-formed sequence at `pos` and advances past it; nothing
/// (and `pos` unchanged) when the bytes there are malformed.
inline std::optional<char32_t> decodeCodePoint(std::string_view text, std::size_t &pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (length > text.size() - pos) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    pos += length;
    return value;
}

/// The characters of UTF-8 text (its bytes that begin a sequence), for
/// laying text out in columns of a terminal or a page of help.
inline std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

/// Decodes one code point at `pos` and advances it. A malformed, truncated,
/// overlong or surrogate sequence gives U+FFFD and skips one byte.
inline char32_t nextCodePoint(std::string_view text, std::size_t &pos) {
    if (const auto c = decodeCodePoint(text, pos)) return *c;
    ++pos;
    return kReplacementCharacter;
}

/// Characters of the text as nextCodePoint reads them: each byte of a
/// malformed sequence counts as one.
inline std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) nextCodePoint(text, pos);
    return count;
}

/// The byte offset of character `index` (from 0) as characterCount counts
/// them, or the text's size when it has no more characters.
inline std::size_t characterOffset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    for (std::size_t k = 0; k < index && pos < text.size(); ++k) nextCodePoint(text, pos);
    return pos;
}

/// The byte offset of the first malformed sequence, or npos when the whole
/// text is well-formed UTF-8.
inline std::size_t firstInvalidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else if (!decodeCodePoint(text, pos)) {
            return pos;
        }
    }
    return std::string_view::npos;
}

/// True when the text is well-formed UTF-8; otherwise `badOffset`, when
/// given, receives the byte offset of the first malformed sequence.
inline bool isValidUtf8(std::string_view text, std::size_t *badOffset = nullptr) {
    const std::size_t bad = firstInvalidUtf8(text);
    if (bad == std::string_view::npos) return true;
    if (badOffset) *badOffset = bad;
    return false;
}

/// Where a byte offset lies, as an editor shows it: line and column from 1,
/// the column counted in characters of the (well-formed) text before it.
/// "\r\n", "\n" and a lone "\r" each end a line.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

inline TextPosition positionOf(std::string_view text, std::size_t offset) {
    TextPosition at;
    if (offset > text.size()) offset = text.size();
    for (std::size_t pos = 0; pos < offset;) {
        const char c = text[pos];
        if (c == '\n' || (c == '\r' && (pos + 1 >= text.size() || text[pos + 1] != '\n'))) {
            ++at.line;
            at.column = 1;
            ++pos;
        } else if (c == '\r') {
            ++pos;  // the "\r" of "\r\n": the "\n" ends the line
        } else {
            nextCodePoint(text, pos);
            ++at.column;
        }
    }
    return at;
}

/// Appends the code point as UTF-8.
inline void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace conferencia::text
