#pragma once
// Oracle compares a quoted name as written ("x" is not X), SQLite compares
// every name without regard to ASCII case. The translation therefore writes
// each small letter a to z of a quoted name as a mark and the capital letter
// ("x" becomes "<mark>X"): no name in capitals, and no name differing in the
// case of a letter, can match it any more. Names read back from the engine
// (result headings, messages) lose the marks again.

#include <string>
#include <string_view>

namespace conferencia::oracle {

/// U+E000, a private-use character no statement writes.
inline constexpr std::string_view kSmallLetterMark = "\xEE\x80\x80";

/// Appends a quoted name (quotes included) with its small letters marked.
inline void appendQuotedName(std::string &out, std::string_view quoted) {
    for (char c : quoted) {
        if (c >= 'a' && c <= 'z') {
            out += kSmallLetterMark;
            out += static_cast<char>(c - 'a' + 'A');
        } else {
            out += c;
        }
    }
}

/// `text` with every marked letter small again.
inline std::string withoutLetterMarks(std::string_view text) {
    std::string out;
    if (text.find(kSmallLetterMark) == std::string_view::npos) return std::string(text);
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, kSmallLetterMark.size()) == kSmallLetterMark && i + kSmallLetterMark.size() < text.size()) {
            const char c = text[i + kSmallLetterMark.size()];
            if (c >= 'A' && c <= 'Z') {
                out += static_cast<char>(c - 'A' + 'a');
                i += kSmallLetterMark.size();
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace conferencia::oracle
