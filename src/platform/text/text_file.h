#pragma once
// The encoding of a text file that names none, as files written on Windows
// come: UTF-8 with or without a byte-order mark, Windows-1252 ("ANSI"), or
// UTF-16 with its mark (Notepad's and Excel's "Unicode"). Header-only, like
// utf8.h.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

namespace conferencia::text {

enum class UnicodeMark { None, Utf8, Utf16LittleEndian, Utf16BigEndian, Utf16Unmarked, Utf32 };

/// The Unicode form the bytes announce by their byte-order mark; UTF-16
/// also without a mark, by the zero byte beside every ASCII letter.
inline UnicodeMark unicodeMarkOf(std::string_view bytes) {
    auto startsWith = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (startsWith(kUtf8Bom)) return UnicodeMark::Utf8;
    if (startsWith(std::string_view("\xFF\xFE\0\0", 4)) || startsWith(std::string_view("\0\0\xFE\xFF", 4)))
        return UnicodeMark::Utf32;
    if (startsWith("\xFF\xFE")) return UnicodeMark::Utf16LittleEndian;
    if (startsWith("\xFE\xFF")) return UnicodeMark::Utf16BigEndian;
    const bool unmarkedUtf16 = bytes.size() >= 4 && (bytes[0] == '\0') != (bytes[1] == '\0') &&
                               (bytes[2] == '\0') != (bytes[3] == '\0');
    return unmarkedUtf16 ? UnicodeMark::Utf16Unmarked : UnicodeMark::None;
}

inline bool isUtf16(UnicodeMark mark) {
    return mark == UnicodeMark::Utf16LittleEndian || mark == UnicodeMark::Utf16BigEndian ||
           mark == UnicodeMark::Utf16Unmarked;
}

/// "linha 3, coluna 14, byte E1": where the malformed sequence at `offset`
/// of `text` lies, for a message; without the line when `withLine` is false.
inline std::string invalidUtf8Place(std::string_view text, std::size_t offset, bool withLine = true) {
    const TextPosition at = positionOf(text, offset);
    char byte[8];
    std::snprintf(byte, sizeof byte, "%02X", offset < text.size() ? static_cast<unsigned char>(text[offset]) : 0u);
    return (withLine ? "linha " + std::to_string(at.line) + ", coluna " : std::string("coluna ")) +
           std::to_string(at.column) + ", byte " + byte;
}

/// A text file read as UTF-8: the text, or what keeps it from being read.
struct FileText {
    std::string text;     // UTF-8 without the byte-order mark; empty when refused
    std::string problem;  // empty when read, else e.g. "está em UTF-32"
};

/// UTF-16 code units after the byte-order mark, as UTF-8. An unpaired
/// surrogate or a cut last unit is a problem naming its line and column.
inline FileText decodeUtf16(std::string_view units, bool bigEndian) {
    FileText file;
    auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(units[i]), second = static_cast<unsigned char>(units[i + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    auto refuse = [&](const char *what) {
        const TextPosition at = positionOf(file.text, file.text.size());
        file.problem = std::string("está em UTF-16 mas ") + what + " (linha " + std::to_string(at.line) + ", coluna " +
                       std::to_string(at.column) + ")";
        file.text.clear();
        return file;
    };
    std::size_t i = 0;
    for (; i + 1 < units.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < units.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return refuse("tem um substituto (surrogate) sem par");
        }
        appendUtf8(file.text, c);
    }
    if (i < units.size()) return refuse("termina no meio de um caractere");
    return file;
}

/// Reads a file that names no encoding: with the UTF-8 mark it must be
/// UTF-8; with a UTF-16 mark it is UTF-16 (either byte order); without a
/// mark it is UTF-8 when well-formed, Windows-1252 otherwise. UTF-16
/// without a mark and UTF-32 are refused, and so is a marked file that is
/// not what its mark says (the problem names the line and column).
inline FileText decodeTextFile(std::string_view bytes) {
    FileText file;
    switch (unicodeMarkOf(bytes)) {
        case UnicodeMark::Utf16LittleEndian: return decodeUtf16(bytes.substr(2), false);
        case UnicodeMark::Utf16BigEndian: return decodeUtf16(bytes.substr(2), true);
        case UnicodeMark::Utf16Unmarked: file.problem = "está em UTF-16 sem a marca BOM"; return file;
        case UnicodeMark::Utf32: file.problem = "está em UTF-32"; return file;
        case UnicodeMark::Utf8: {
            bytes.remove_prefix(kUtf8Bom.size());
            std::size_t bad = 0;
            if (!isValidUtf8(bytes, &bad)) {
                file.problem =
                    "começa com a marca BOM do UTF-8 mas não é UTF-8 válido (" + invalidUtf8Place(bytes, bad) + ")";
                return file;
            }
            file.text = bytes;
            return file;
        }
        case UnicodeMark::None: break;
    }
    file.text = isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
    return file;
}

}  // namespace conferencia::text
