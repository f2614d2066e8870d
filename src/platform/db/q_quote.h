#pragma once
// Oracle's alternative quoting of text literals: q'[...]', q'{...}',
// q'<...>', q'(...)' or q'X...X' for any other delimiter X, with an optional
// national prefix (nq'...'). The statement tokenizer and the parameter finder
// both read them with this rule, so they agree on what is text.

#include <cstddef>
#include <string_view>

namespace conferencia::db {

/// The closing delimiter for the opening one, or '\0' when `open` cannot
/// delimit (blanks, tab, line breaks).
inline char qQuoteCloser(char open) {
    switch (open) {
        case '[': return ']';
        case '{': return '}';
        case '<': return '>';
        case '(': return ')';
        case ' ': case '\t': case '\n': case '\r': case '\0': return '\0';
        default: return open;
    }
}

/// Length of the q-prefix ("q", "Q", "nq", "Nq", ...) when a q-quoted literal
/// starts at `pos` (a word start), 0 otherwise.
inline std::size_t qQuotePrefix(std::string_view sql, std::size_t pos) {
    std::size_t i = pos;
    if (i < sql.size() && (sql[i] == 'n' || sql[i] == 'N')) ++i;
    if (i < sql.size() && (sql[i] == 'q' || sql[i] == 'Q') && i + 2 < sql.size() && sql[i + 1] == '\'' &&
        qQuoteCloser(sql[i + 2]) != '\0')
        return i + 1 - pos;
    return 0;
}

/// Offset just after the literal whose quote is at `quote` (the character
/// after the prefix), or npos when it is not closed.
inline std::size_t qQuoteEnd(std::string_view sql, std::size_t quote) {
    const char closer = qQuoteCloser(sql[quote + 1]);
    for (std::size_t i = quote + 2; i + 1 < sql.size(); ++i)
        if (sql[i] == closer && sql[i + 1] == '\'') return i + 2;
    return std::string_view::npos;
}

}  // namespace conferencia::db
