#include "platform/spreadsheet/sheet_names.h"

#include <string_view>

#include "platform/spreadsheet/utf8.h"

namespace conferencia::spreadsheet {
namespace {

constexpr std::string_view kForbidden = "[]:*?/\\";

// Spreadsheet programs compare sheet names without regard to case; folding
// ASCII and Latin-1 letters covers the names this system produces.
char32_t foldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

std::u32string folded(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) out += foldCase(nextCodePoint(text, pos));
    return out;
}

// The longest prefix of whole code points taking at most `units` UTF-16 units.
std::string cutToUtf16Units(std::string_view text, std::size_t units) {
    std::string out;
    std::size_t used = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = nextCodePoint(text, pos);
        std::size_t width = c > 0xFFFF ? 2 : 1;
        if (used + width > units) break;
        used += width;
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::string sanitizeSheetName(std::string_view wanted) {
    std::string out;
    for (std::size_t pos = 0; pos < wanted.size();) {
        char32_t c = nextCodePoint(wanted, pos);
        if (c < 0x80 && kForbidden.find(static_cast<char>(c)) != std::string_view::npos) c = '_';
        appendUtf8(out, c);
    }
    if (out.empty()) return "Sheet";
    if (out.front() == '\'') out.front() = '_';
    if (out.back() == '\'') out.back() = '_';
    return out;
}

std::string SheetNames::claim(std::string_view wanted, std::size_t part) {
    const std::string base = sanitizeSheetName(wanted);
    for (std::size_t number = part;; ++number) {
        std::string suffix = number > 1 ? " (" + std::to_string(number) + ")" : "";
        std::string name = cutToUtf16Units(base, kMaxSheetNameLength - suffix.size());
        // Cutting may leave an apostrophe at the end.
        if (suffix.empty() && !name.empty() && name.back() == '\'') name.back() = '_';
        name += suffix;
        if (isFree(name)) {
            taken_.insert(folded(name));
            return name;
        }
    }
}

bool SheetNames::isFree(const std::string &name) const { return taken_.count(folded(name)) == 0; }

}  // namespace conferencia::spreadsheet
