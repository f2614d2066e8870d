#pragma once
// Splits an Oracle statement into tokens. Quotes, comments and parameters are
// recognised by the same rules as db::findParameterPlaces, so both agree on
// where the ":name" places are.

#include <string_view>
#include <vector>

#include "platform/db/oracle/token.h"

namespace conferencia::oracle {

/// Every character of `sql` belongs to exactly one token, in order.
/// Throws DbError (Translation) for an unterminated quote or comment and for
/// characters Oracle SQL has no use for ("?", "[", ...), naming line and column.
std::vector<Token> tokenize(std::string_view sql);

/// 1-based line and column of a byte offset.
struct TextPosition {
    int line;
    int column;
};
TextPosition positionOf(std::string_view sql, std::size_t offset);

/// The error every unsupported shape gives: message with line, column and a
/// snippet of the text from `offset` to the end of its line (at most 40 chars).
[[noreturn]] void failAt(std::string_view sql, std::size_t offset, std::string_view what);

}  // namespace conferencia::oracle
