#include "platform/spreadsheet/utf8.h"

namespace conferencia::spreadsheet {

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) appendUtf8(out, nextCodePoint(text, pos));
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) units += nextCodePoint(text, pos) > 0xFFFF ? 2 : 1;
    return units;
}

bool isValidUtf8(std::string_view text) { return text::isValidUtf8(text); }

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace conferencia::spreadsheet
