#pragma once
// Text literals in the forms Oracle reads them and the one SQLite reads.

#include <string>
#include <string_view>

#include "platform/db/q_quote.h"

namespace conferencia::oracle {

/// The text a literal token stands for: 'it''s' and q'[it's]' both give it's.
inline std::string literalText(std::string_view token) {
    std::string value;
    if (token.empty()) return value;
    if (token.front() == '\'') {
        for (std::size_t i = 1; i + 1 < token.size(); ++i) {
            value += token[i];
            if (token[i] == '\'') ++i;
        }
        return value;
    }
    const std::size_t prefix = db::qQuotePrefix(token, 0);
    // prefix, quote, opening delimiter ... closing delimiter, quote
    if (prefix == 0 || token.size() < prefix + 4) return value;
    return std::string(token.substr(prefix + 2, token.size() - prefix - 4));
}

/// Appends a literal token (either form) as SQLite's '...' literal, or NULL
/// for an empty text, Oracle's NULL.
inline void appendQuotedLiteral(std::string &out, std::string_view token) {
    const std::string value = literalText(token);
    if (value.empty()) {
        out += "NULL";
        return;
    }
    out += '\'';
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
}

}  // namespace conferencia::oracle
