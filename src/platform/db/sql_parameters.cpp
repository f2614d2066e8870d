/*
 * Scans a statement once, left to right, with a small state machine that separates code from
 * quoted text, quoted identifiers and comments, and records a colon and its name while in code.
 * Names are copied out, so the result does not depend on the statement text living on, and a name
 * used twice gives two places. A quote or comment left open runs to the end, and the places found
 * before it are still returned.
 */
#include "sql_parameters.h"

#include "q_quote.h"

namespace conferencia::db {
namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::vector<ParameterPlace> findParameterPlaces(std::string_view sql) {
    enum class State { Code, Quote, Identifier, LineComment, BlockComment };
    std::vector<ParameterPlace> places;
    State state = State::Code;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        switch (state) {
            case State::Code:
                // Tested before the plain quote because the prefix begins ahead of it; a name
                // character just before means the letters end a longer word.
                if ((i == 0 || !isNameChar(sql[i - 1])) && qQuotePrefix(sql, i) > 0) {
                    const size_t end = qQuoteEnd(sql, i + qQuotePrefix(sql, i));
                    if (end == std::string_view::npos) return places;
                    i = end - 1;
                } else if (c == '\'') state = State::Quote;
                else if (c == '"') state = State::Identifier;
                else if (c == '-' && next == '-') { state = State::LineComment; ++i; }
                else if (c == '/' && next == '*') { state = State::BlockComment; ++i; }
                else if (c == ':' && next != ':' && next != '=' && isNameChar(next) && (i == 0 || sql[i - 1] != ':')) {
                    // For ":id)" with the colon at offset 10, end stops at 13, the name is "id"
                    // and i is left on 12, so the loop resumes at the bracket.
                    size_t end = i + 1;
                    while (end < sql.size() && isNameChar(sql[end])) ++end;
                    places.push_back({std::string(sql.substr(i + 1, end - i - 1)), i});
                    i = end - 1;
                }
                break;
            case State::Quote:
                // A doubled quote stays inside the text.
                if (c == '\'') {
                    if (next == '\'') ++i;
                    else state = State::Code;
                }
                break;
            case State::Identifier:
                if (c == '"') state = State::Code;
                break;
            case State::LineComment:
                if (c == '\n' || c == '\r') state = State::Code;
                break;
            case State::BlockComment:
                if (c == '*' && next == '/') { state = State::Code; ++i; }
                break;
        }
    }
    return places;
}

}  // namespace conferencia::db
