#pragma once
// Texts as BIFF8 stores them: one byte per character when every character
// is in Latin-1 ("compressed"), UTF-16LE otherwise.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/spreadsheet/xls/byte_buffer.h"

namespace conferencia::spreadsheet::xls {

struct XlsString {
    bool wide = false;        // UTF-16LE rather than Latin-1
    std::size_t length = 0;   // in characters (UTF-16 code units)
    std::string bytes;        // the characters, 1 or 2 bytes each

    std::size_t charSize() const { return wide ? 2 : 1; }
};

/// Encodes UTF-8 text; malformed sequences become U+FFFD.
XlsString encodeXlsString(std::string_view utf8);

/// The string with an 8-bit length, as in FONT and BOUNDSHEET. The caller
/// keeps the text within 255 characters.
void writeShortString(ByteBuffer &out, const XlsString &text);
/// The string with a 16-bit length, as in FORMAT.
void writeLongString(ByteBuffer &out, const XlsString &text);

}  // namespace conferencia::spreadsheet::xls
