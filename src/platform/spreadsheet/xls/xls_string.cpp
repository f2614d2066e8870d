#include "platform/spreadsheet/xls/xls_string.h"


#include "platform/spreadsheet/utf8.h"

namespace conferencia::spreadsheet::xls {
namespace {
constexpr std::uint8_t kHighByteFlag = 0x01;  // characters are UTF-16LE
}

XlsString encodeXlsString(std::string_view utf8) {
    XlsString out;
    if (isAscii(utf8)) {
        out.length = utf8.size();
        out.bytes.assign(utf8);
        return out;
    }
    std::u16string units;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = nextCodePoint(utf8, pos);
        if (c > 0xFFFF) {
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    out.length = units.size();
    out.wide = false;
    for (char16_t unit : units)
        if (unit > 0xFF) out.wide = true;
    out.bytes.reserve(units.size() * out.charSize());
    for (char16_t unit : units) {
        out.bytes += static_cast<char>(unit & 0xFF);
        if (out.wide) out.bytes += static_cast<char>(unit >> 8);
    }
    return out;
}

void writeShortString(ByteBuffer &out, const XlsString &text) {
    out.u8(static_cast<std::uint8_t>(text.length));
    out.u8(text.wide ? kHighByteFlag : 0);
    out.bytes(text.bytes.data(), text.bytes.size());
}

void writeLongString(ByteBuffer &out, const XlsString &text) {
    out.u16(static_cast<std::uint16_t>(text.length));
    out.u8(text.wide ? kHighByteFlag : 0);
    out.bytes(text.bytes.data(), text.bytes.size());
}

}  // namespace conferencia::spreadsheet::xls
