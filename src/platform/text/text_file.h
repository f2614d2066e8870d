#pragma once
// The encoding of a text file that names none, as files written on Windows
// come: UTF-8 with or without a byte-order mark, or Windows-1252 ("ANSI");
// UTF-16 and UTF-32 (Notepad's "Unicode") are recognised so that they can
// be refused by name instead of read as garbage. Header-only, like utf8.h.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

namespace conferencia::text {

enum class UnicodeMark { None, Utf8, Utf16, Utf32 };

/// The Unicode form the bytes announce by their byte-order mark; UTF-16
/// also without a mark, by the zero byte beside every ASCII letter.
inline UnicodeMark unicodeMarkOf(std::string_view bytes) {
    auto startsWith = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (startsWith(kUtf8Bom)) return UnicodeMark::Utf8;
    if (startsWith(std::string_view("\xFF\xFE\0\0", 4)) || startsWith(std::string_view("\0\0\xFE\xFF", 4)))
        return UnicodeMark::Utf32;
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) return UnicodeMark::Utf16;
    const bool unmarkedUtf16 = bytes.size() >= 4 && (bytes[0] == '\0') != (bytes[1] == '\0') &&
                               (bytes[2] == '\0') != (bytes[3] == '\0');
    return unmarkedUtf16 ? UnicodeMark::Utf16 : UnicodeMark::None;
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
    std::string problem;  // empty when read, else e.g. "está em UTF-16"
    bool windows1252 = false;  // read as Windows-1252 (not well-formed UTF-8, no mark)
};

/// Reads a file that names no encoding: with the UTF-8 mark it must be
/// UTF-8; without one it is UTF-8 when well-formed, Windows-1252 otherwise.
/// UTF-16 and UTF-32 are refused, and so is a marked file that is not UTF-8
/// (the problem names the line and column).
inline FileText decodeTextFile(std::string_view bytes) {
    FileText file;
    switch (unicodeMarkOf(bytes)) {
        case UnicodeMark::Utf16: file.problem = "está em UTF-16"; return file;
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
    file.windows1252 = !isValidUtf8(bytes);
    file.text = file.windows1252 ? windows1252ToUtf8(bytes) : std::string(bytes);
    return file;
}

}  // namespace conferencia::text
