// The program's UTF-8 codec, the Windows-1252 table and how a text file
// that names no encoding is read. Expected code points come from the
// Unicode standard (table 3-7, well-formed byte sequences) and from
// Microsoft's published table of code page 1252.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_file.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

using namespace conferencia::text;

namespace {

// Code points as nextCodePoint reads them, one after another.
std::vector<char32_t> codePoints(std::string_view bytes) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < bytes.size();) out.push_back(nextCodePoint(bytes, pos));
    return out;
}

constexpr char32_t R = kReplacementCharacter;

TEST(Utf8, DecodesOnlyWellFormedSequences) {
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<char32_t> points;  // each malformed byte is one U+FFFD
        std::size_t firstBad;          // npos when well-formed
    };
    const auto npos = std::string_view::npos;
    const Case cases[] = {
        {"ASCII", "a/", {'a', '/'}, npos},
        {"two bytes", "\xC3\xA1", {0xE1}, npos},
        {"three bytes", "\xE2\x80\x93", {0x2013}, npos},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, npos},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, npos},
        {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}, npos},
        {"overlong slash, two bytes", "\xC0\xAF", {R, R}, 0},
        {"overlong slash, three bytes", "\xE0\x80\xAF", {R, R, R}, 0},
        {"overlong slash, four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}, 0},
        {"overlong C1", "\xC1\xBF", {R, R}, 0},
        {"high surrogate", "\xED\xA0\x80", {R, R, R}, 0},
        {"low surrogate", "\xED\xBF\xBF", {R, R, R}, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", {R, R, R, R}, 0},
        {"lone continuation", "a\x80" "b", {'a', R, 'b'}, 1},
        {"cut at the end", "ab\xE2\x80", {'a', 'b', R, R}, 2},
        {"cut by ASCII", "\xE2\x80" "a", {R, R, 'a'}, 0},
        {"Latin-1 byte", "Maring\xE1", {'M', 'a', 'r', 'i', 'n', 'g', R}, 6},
        {"FE and FF", "\xFE\xFF", {R, R}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codePoints(c.bytes), c.points);
        EXPECT_EQ(firstInvalidUtf8(c.bytes), c.firstBad);
        std::size_t bad = 12345;
        EXPECT_EQ(isValidUtf8(c.bytes, &bad), c.firstBad == npos);
        EXPECT_EQ(bad, c.firstBad == npos ? 12345 : c.firstBad);
    }
}

TEST(Utf8, DecodeCodePointLeavesTheOffsetOnAMalformedSequence) {
    std::size_t pos = 1;
    EXPECT_FALSE(decodeCodePoint("a\xC0\xAF", pos).has_value());
    EXPECT_EQ(pos, 1u);
    pos = 1;
    EXPECT_EQ(decodeCodePoint("a\xE2\x82\xAC", pos), std::optional<char32_t>(0x20AC));
    EXPECT_EQ(pos, 4u);
}

TEST(Utf8, EncodingWhatWasDecodedGivesTheSameBytes) {
    const std::string text = "a\xC3\xA1\xE2\x80\x93\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    std::string again;
    for (char32_t c : codePoints(text)) appendUtf8(again, c);
    EXPECT_EQ(again, text);
}

TEST(Utf8, PositionOfCountsLinesAndCharacters) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::size_t line, column;
    };
    const Case cases[] = {
        {"abc", 0, 1, 1},
        {"abc", 2, 1, 3},
        {"\xC3\xA1\xC3\xA1x", 4, 1, 3},  // two accented letters before: column 3
        {"ab\r\ncd", 5, 2, 2},
        {"ab\ncd\n\xE1", 6, 3, 1},
        {"a\rb", 2, 2, 1},  // a lone CR ends a line too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TextPosition at = positionOf(c.text, c.offset);
        EXPECT_EQ(at.line, c.line);
        EXPECT_EQ(at.column, c.column);
    }
    EXPECT_EQ(invalidUtf8Place("select 'Maring\xE1'\r\n", 14), "linha 1, coluna 15, byte E1");
    EXPECT_EQ(invalidUtf8Place("x\n\x96", 2, false), "coluna 1, byte 96");
}

TEST(Windows1252, MapsEveryByteAsWindowsDoes) {
    struct Case {
        unsigned char byte;
        char32_t point;
    };
    const Case cases[] = {
        {0x41, U'A'},     {0x80, 0x20AC},   {0x81, 0x0081}, {0x82, 0x201A}, {0x85, 0x2026}, {0x8A, 0x0160},
        {0x8C, 0x0152},   {0x8D, 0x008D},   {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
        {0x92, 0x2019},   {0x93, 0x201C},   {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x99, 0x2122},   {0x9D, 0x009D},   {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC7, 0x00C7}, {0xE1, 0x00E1},
        {0xFF, 0x00FF},
    };
    for (const Case &c : cases) EXPECT_EQ(windows1252CodePoint(c.byte), c.point) << std::hex << int{c.byte};
    EXPECT_EQ(windows1252ToUtf8("Maring\xE1 \x96 \x80 10 \x93" "a\x94"),
              "Maring\xC3\xA1 \xE2\x80\x93 \xE2\x82\xAC 10 \xE2\x80\x9C" "a\xE2\x80\x9D");
    // Every byte gives a character: the result is always UTF-8.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    EXPECT_TRUE(isValidUtf8(windows1252ToUtf8(everyByte)));
}

TEST(TextFile, ReadsUtf8OrWindows1252AndRefusesWhatItCannotRead) {
    struct Case {
        const char *name;
        std::string bytes;
        std::string text;     // expected when read
        std::string problem;  // found in the problem when refused
    };
    const Case cases[] = {
        {"UTF-8", "Maring\xC3\xA1\r\n", "Maring\xC3\xA1\r\n", ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBFMaring\xC3\xA1", "Maring\xC3\xA1", ""},
        {"Windows-1252", "Maring\xE1 \x96 \x80\r\n", "Maring\xC3\xA1 \xE2\x80\x93 \xE2\x82\xAC\r\n", ""},
        {"mark, then Windows-1252", "\xEF\xBB\xBFok\r\nMaring\xE1", "",
         "começa com a marca BOM do UTF-8 mas não é UTF-8 válido (linha 2, coluna 7, byte E1)"},
        {"overlong form is no UTF-8", "a\xC0\xAF", "a\xC3\x80\xC2\xAF", ""},
        // "á\r\n–😀": U+00E1, CR, LF, U+2013 and the pair D83D DE00.
        {"UTF-16, little-endian", std::string("\xFF\xFE\xE1\0\r\0\n\0\x13\x20\x3D\xD8\x00\xDE", 14),
         "\xC3\xA1\r\n\xE2\x80\x93\xF0\x9F\x98\x80", ""},
        {"UTF-16, big-endian", std::string("\xFE\xFF\0\xE1\0\r\0\n\x20\x13\xD8\x3D\xDE\x00", 14),
         "\xC3\xA1\r\n\xE2\x80\x93\xF0\x9F\x98\x80", ""},
        {"UTF-16, unpaired surrogate", std::string("\xFF\xFE" "a\0\n\0b\0\x3D\xD8" "c\0", 12), "",
         "está em UTF-16 mas tem um substituto (surrogate) sem par (linha 2, coluna 2)"},
        {"UTF-16, lone low surrogate", std::string("\xFF\xFE\x00\xDC", 4), "",
         "tem um substituto (surrogate) sem par (linha 1, coluna 1)"},
        {"UTF-16, cut in the middle", std::string("\xFF\xFE" "a\0b", 5), "",
         "está em UTF-16 mas termina no meio de um caractere (linha 1, coluna 2)"},
        {"UTF-16 without a mark", std::string("\0a\0b", 4), "", "está em UTF-16 sem a marca BOM"},
        {"UTF-32", std::string("\xFF\xFE\0\0a\0\0\0", 8), "", "está em UTF-32"},
        {"empty", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileText file = decodeTextFile(c.bytes);
        EXPECT_EQ(file.text, c.text);
        if (c.problem.empty()) EXPECT_EQ(file.problem, "");
        else EXPECT_NE(file.problem.find(c.problem), std::string::npos) << file.problem;
        EXPECT_TRUE(isValidUtf8(file.text));
    }
}

}  // namespace
