#pragma once
// The few UTF-8 steps the writers need: code points out of possibly
// malformed text, and UTF-16 lengths (what spreadsheet limits count).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace conferencia::spreadsheet {

using text::appendUtf8;
using text::nextCodePoint;

/// The text with every malformed sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);

/// UTF-16 code units the text takes (2 for code points above U+FFFF).
std::size_t utf16Length(std::string_view text);

/// True when the text has no malformed sequence (and so can be used as is).
bool isValidUtf8(std::string_view text);

/// True when every byte is below 0x80, the case that needs no decoding.
bool isAscii(std::string_view text);

}  // namespace conferencia::spreadsheet
