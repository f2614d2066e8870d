#pragma once
// UTF-8 text as code points and Oracle's letter case, shared by the SQL
// functions (text_functions.h) and the translation (column headings).

#include <string>
#include <string_view>
#include <vector>

namespace conferencia::oracle {

using CodePoints = std::vector<char32_t>;

/// Bytes that are not UTF-8 (text::decodeCodePoint: overlong forms,
/// surrogates and cut sequences included) come out one by one as
/// kRawByte + byte and go back unchanged.
constexpr char32_t kRawByte = 0xDC00;

CodePoints decode(std::string_view s);
void encode(char32_t c, std::string &out);
std::string encode(const CodePoints &cs, std::size_t from = 0, std::size_t to = std::string::npos);

/// Case pairs of Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t toUpperChar(char32_t c);
char32_t toLowerChar(char32_t c);

/// UPPER as Oracle applies it: 'ação' -> 'AÇÃO'.
std::string upperText(std::string_view text);

}  // namespace conferencia::oracle
