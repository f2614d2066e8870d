/*
 * Byte-wise helpers on which the query composition builds. The case mappings ignore the locale and
 * keep the length, so a position found in a mapped copy also holds in the original text.
 */
#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {
namespace {

bool isBlankOrControl(char c) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass as blanks
    // without the cast.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char &c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char &c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string trimBlanksAndControls(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlankOrControl(text[begin])) ++begin;
    while (end > begin && isBlankOrControl(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string joinStatement(const StatementLines &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        // The break also ends a "--" comment in the last line of an entry, which would otherwise
        // swallow the next entry.
        text += '\n';
    }
    return text;
}

}  // namespace conferencia::lookup
