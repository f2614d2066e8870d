#pragma once
// Small text helpers shared by the translation's files.

#include <string>
#include <string_view>

namespace conferencia::oracle {

/// True when `text`, upper-cased by the ASCII rule, equals `upper`.
inline bool equalsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

/// Appends `text` upper-cased by the ASCII rule (other bytes unchanged).
inline void appendUpper(std::string &out, std::string_view text) {
    for (char c : text) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string toUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendUpper(out, text);
    return out;
}

}  // namespace conferencia::oracle
