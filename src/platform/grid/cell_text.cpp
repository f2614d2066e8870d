#include "platform/grid/cell_text.h"

#include <cstdio>

#include "platform/db/date_time.h"

namespace conferencia::grid {
namespace {

// Cuts UTF-8 text after `count` code points.
std::string_view cutCharacters(std::string_view text, int count) {
    if (count <= 0) return text;
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// Base letter of the Latin-1 letters U+00C0..U+00FF, lower case; 0 for
// the few that are no letters.
char latin1Base(unsigned code) {
    static const char table[] =
        "aaaaaaaceeeeiiii"  // C0-CF
        "dnooooo\0ouuuuyts"  // D0-DF (D7 multiplication sign)
        "aaaaaaaceeeeiiii"  // E0-EF
        "dnooooo\0ouuuuyty"; // F0-FF (F7 division sign)
    return table[code - 0xC0];
}

}  // namespace

std::string formatDate(db::DateTime value) {
    db::CivilDateTime c = db::toCivil(value);
    char buffer[40];
    if (c.hour == 0 && c.minute == 0 && c.second == 0)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", c.day, c.month, c.year);
    else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute,
                      c.second);
    return buffer;
}

std::string cellText(const db::RowSet &rows, const db::Cell &cell, const DisplayFormat &format,
                     const NumberSeparators &separators, int maxLength) {
    switch (cell.kind) {
    case db::Cell::Null: return {};
    case db::Cell::Text: return std::string(cutCharacters(rows.text(cell), maxLength));
    case db::Cell::Integer:
        if (format.numeric) return formatNumber(static_cast<double>(cell.i), format, separators);
        return format.prefix + std::to_string(cell.i);
    case db::Cell::Float: return formatNumber(cell.d, format, separators);
    case db::Cell::DateTime: return formatDate(cell.d);
    }
    return {};
}

std::string foldText(std::string_view text) {
    std::string out;
    appendFolded(out, text);
    return out;
}

void appendFolded(std::string &out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        } else if ((c == 0xC3 || c == 0xC2) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            char base = code >= 0xC0 ? latin1Base(code) : 0;
            if (base) {
                out += base;
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
}

}  // namespace conferencia::grid
