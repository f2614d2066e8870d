#include "platform/db/oracle/regexp_functions.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/regexp_pattern.h"
#include "platform/db/oracle/sqlite_values.h"
#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

// Bounds of one match: steps of the backtracking and the memory it keeps
// (KiB). Ordinary patterns on texts of a row stay far below both; a
// pattern such as (a+)+b on a long run of a's reaches them in milliseconds.
constexpr std::uint32_t kMatchLimit = 5'000'000;
constexpr std::uint32_t kHeapLimitKib = 16 * 1024;
// A result longer than Oracle builds (as REPLACE, text_functions.cpp).
constexpr std::size_t kMaxResultBytes = 32767 * 4;
constexpr long long kNoLimit = 1'000'000'000'000'000LL;

constexpr const char *kUnsupportedAtRun = "não é possível executar a instrução: ";

// ---- arguments

// A character argument: numbers as TO_CHAR writes them.
std::string textArg(sqlite3_context *ctx, sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return plainNumberText(sqlite3_value_double(v), sessionDecimal(ctx));
        default: return std::string(textOf(v));
    }
}

void outOfRange(sqlite3_context *ctx, sqlite3_value *v) {
    const std::string message = "ORA-01428: argument '" + textArg(ctx, v) + "' is out of range";
    sqlite3_result_error(ctx, message.c_str(), -1);
}

// A position, occurrence or option: the number truncated; nullopt with the
// error set when it is no number.
std::optional<long long> wholeArg(sqlite3_context *ctx, sqlite3_value *v) {
    std::optional<double> n;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return sqlite3_value_int64(v);
        case SQLITE_FLOAT: n = sqlite3_value_double(v); break;
        default: n = parseSessionNumber(ctx, textOf(v)); break;
    }
    if (!n) {
        sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        return std::nullopt;
    }
    return static_cast<long long>(std::clamp(std::trunc(*n), -1e15, 1e15));
}

// Argument k as a whole number at least `minimum` (ORA-01428 below), or
// `fallback` when the call does not have it. nullopt: the error is set, or
// the argument is NULL (*isNull).
std::optional<long long> countArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int k, long long fallback,
                                  long long minimum, long long maximum, bool &isNull) {
    if (k >= argc) return fallback;
    if (sqlite3_value_type(argv[k]) == SQLITE_NULL) {
        isNull = true;
        return std::nullopt;
    }
    const auto n = wholeArg(ctx, argv[k]);
    if (!n) return std::nullopt;
    if (*n < minimum || *n > maximum) {
        outOfRange(ctx, argv[k]);
        return std::nullopt;
    }
    return n;
}

void resultText(sqlite3_context *ctx, std::string_view s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// ---- characters of the subject (bytes that are not UTF-8 count one each)

std::size_t nextChar(std::string_view s, std::size_t i) {
    std::size_t j = i;
    if (text::decodeCodePoint(s, j)) return j;
    return i + 1;
}

// The byte where character `position` (from 1) starts; nullopt past the end.
std::optional<std::size_t> byteOfPosition(std::string_view s, long long position) {
    std::size_t i = 0;
    for (long long k = 1; k < position; ++k) {
        if (i >= s.size()) return std::nullopt;
        i = nextChar(s, i);
    }
    if (i >= s.size()) return std::nullopt;
    return i;
}

long long charsBefore(std::string_view s, std::size_t byte) {
    long long n = 0;
    for (std::size_t i = 0; i < byte && i < s.size(); i = nextChar(s, i)) ++n;
    return n;
}

// ---- compiled patterns, kept for the statement as SQLite keeps auxiliary data

struct Compiled {
    std::string pattern;
    std::uint32_t options = 0;
    bool ignoreBlanks = false;
    int groups = 0;
    bool startAnchor = false;
    pcre2_code *code = nullptr;
    pcre2_match_data *data = nullptr;
    pcre2_match_context *limits = nullptr;

    Compiled() = default;
    Compiled(const Compiled &) = delete;
    Compiled &operator=(const Compiled &) = delete;
    ~Compiled() {
        pcre2_match_context_free(limits);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

void freeCompiled(void *p) { delete static_cast<Compiled *>(p); }

void unsupported(sqlite3_context *ctx, const std::string &what) {
    const std::string message = std::string(kUnsupportedAtRun) + kRegexpUnsupportedPrefix + what;
    sqlite3_result_error(ctx, message.c_str(), -1);
}

// The compiled pattern of argument 1 under the match parameter at
// `matchArg` (none when beyond argc); nullptr with the error set.
const Compiled *compiled(sqlite3_context *ctx, int argc, sqlite3_value **argv, int matchArg) {
    RegexpOptions options;
    if (matchArg < argc && sqlite3_value_type(argv[matchArg]) != SQLITE_NULL) {
        const auto read = regexpOptions(textArg(ctx, argv[matchArg]));
        if (!read) {
            sqlite3_result_error(ctx, "ORA-01760: illegal argument for function", -1);
            return nullptr;
        }
        options = *read;
    }
    // '$' is the end of the text only, as in POSIX, unless lines are asked for.
    std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;
    if (options.caseless) flags |= PCRE2_CASELESS;
    if (options.dotMatchesNewline) flags |= PCRE2_DOTALL;
    if (options.multiline) flags |= PCRE2_MULTILINE;

    const std::string pattern = textArg(ctx, argv[1]);
    if (auto *kept = static_cast<Compiled *>(sqlite3_get_auxdata(ctx, 1));
        kept && kept->pattern == pattern && kept->options == flags && kept->ignoreBlanks == options.ignoreBlanks)
        return kept;

    const TranslatedPattern translated = translateRegexpPattern(pattern, options.ignoreBlanks);
    if (translated.error) {
        if (translated.error->oracleCode == 0) {
            unsupported(ctx, translated.error->text + " (byte " + std::to_string(translated.error->offset + 1) +
                                 " da expressão)");
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "ORA-%05d: ", translated.error->oracleCode);
            sqlite3_result_error(ctx, (code + translated.error->text).c_str(), -1);
        }
        return nullptr;
    }
    auto c = std::make_unique<Compiled>();
    c->pattern = pattern;
    c->options = flags;
    c->ignoreBlanks = options.ignoreBlanks;
    c->groups = translated.groups;
    c->startAnchor = translated.startAnchor;
    pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
    if (!context) {
        sqlite3_result_error_nomem(ctx);
        return nullptr;
    }
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.pcre2.data()), translated.pcre2.size(), flags,
                            &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!c->code) {
        // What the translation lets through and PCRE2 still refuses: its limits.
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(errorCode, text, sizeof text);
        unsupported(ctx, std::string("expressão que a biblioteca de expressões regulares recusa (") +
                             reinterpret_cast<const char *>(text) + ")");
        return nullptr;
    }
    c->data = pcre2_match_data_create_from_pattern(c->code, nullptr);
    c->limits = pcre2_match_context_create(nullptr);
    if (!c->data || !c->limits) {
        sqlite3_result_error_nomem(ctx);
        return nullptr;
    }
    pcre2_set_match_limit(c->limits, kMatchLimit);
    pcre2_set_heap_limit(c->limits, kHeapLimitKib);
    sqlite3_set_auxdata(ctx, 1, c.release(), freeCompiled);
    auto *kept = static_cast<Compiled *>(sqlite3_get_auxdata(ctx, 1));
    if (!kept) sqlite3_result_error_nomem(ctx);
    return kept;
}

// ---- matching

struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The next match at or after byte `from`: 1 found, 0 none, -1 error set.
int matchFrom(sqlite3_context *ctx, const Compiled &c, std::string_view s, std::size_t from, Match &m) {
    const int rc = pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), from, 0, c.data, c.limits);
    if (rc == PCRE2_ERROR_NOMATCH) return 0;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT) {
        sqlite3_result_error(ctx,
                             "não é possível executar a instrução: a expressão regular exige passos ou memória demais "
                             "para este texto (ela volta atrás sem fim; reescreva-a sem repetições aninhadas)",
                             -1);
        return -1;
    }
    if (rc < 0) {
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(rc, text, sizeof text);
        unsupported(ctx, std::string("falha da biblioteca de expressões regulares (") +
                             reinterpret_cast<const char *>(text) + ")");
        return -1;
    }
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(c.data);
    m.begin = ov[0];
    m.end = ov[1];
    return 1;
}

// Where the search goes on after match m: after it, or one character on
// when it was empty (Oracle's next occurrence starts after the previous).
std::optional<std::size_t> after(std::string_view s, const Match &m) {
    if (m.end > m.begin) return m.end;
    if (m.begin >= s.size()) return std::nullopt;
    return nextChar(s, m.begin);
}

// Occurrence n (from 1) at or after byte `from`: 1 found (its groups in
// c.data), 0 none, -1 error set.
int occurrence(sqlite3_context *ctx, const Compiled &c, std::string_view s, std::size_t from, long long n, Match &m) {
    std::optional<std::size_t> at = from;
    for (long long k = 1; at; ++k) {
        const int rc = matchFrom(ctx, c, s, *at, m);
        if (rc <= 0) return rc;
        if (k == n) return 1;
        at = after(s, m);
    }
    return 0;
}

// Subexpression k of the last match; nullopt when it took no part.
std::optional<Match> group(const Compiled &c, long long k) {
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(c.data);
    if (k > c.groups || ov[2 * k] == PCRE2_UNSET) return std::nullopt;
    return Match{ov[2 * k], ov[2 * k + 1]};
}

// A start anchor with a position past the first character: whether Oracle
// anchors at the text's start or at the position is not settled, so the
// call is refused rather than answered one way.
bool anchorAfterStart(sqlite3_context *ctx, const Compiled &c, long long position) {
    if (!c.startAnchor || position <= 1) return false;
    unsupported(ctx, "\"^\" ou \"\\A\" com a posição inicial maior que 1");
    return true;
}

// The source and the pattern, or false when the answer is already NULL.
bool sourceAndPattern(int argc, sqlite3_value **argv) {
    return argc >= 2 && sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_type(argv[1]) != SQLITE_NULL &&
           sqlite3_value_bytes(argv[0]) > 0 && sqlite3_value_bytes(argv[1]) > 0;
}

}  // namespace

void oraRegexpLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (!sourceAndPattern(argc, argv)) return sqlite3_result_null(ctx);
    const Compiled *c = compiled(ctx, argc, argv, 2);
    if (!c) return;
    const std::string s = textArg(ctx, argv[0]);
    Match m;
    const int rc = matchFrom(ctx, *c, s, 0, m);
    if (rc >= 0) sqlite3_result_int(ctx, rc);
}

void oraRegexpSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    bool isNull = false;
    const auto position = countArg(ctx, argc, argv, 2, 1, 1, kNoLimit, isNull);
    if (!position && !isNull) return;
    const auto nth = countArg(ctx, argc, argv, 3, 1, 1, kNoLimit, isNull);
    if (!nth && !isNull) return;
    const auto subexpr = countArg(ctx, argc, argv, 5, 0, 0, 9, isNull);
    if (!subexpr && !isNull) return;
    if (isNull || !sourceAndPattern(argc, argv)) return sqlite3_result_null(ctx);
    const Compiled *c = compiled(ctx, argc, argv, 4);
    if (!c || anchorAfterStart(ctx, *c, *position)) return;
    const std::string s = textArg(ctx, argv[0]);
    const auto from = byteOfPosition(s, *position);
    if (!from) return sqlite3_result_null(ctx);
    Match m;
    const int rc = occurrence(ctx, *c, s, *from, *nth, m);
    if (rc < 0) return;
    const auto g = rc ? group(*c, *subexpr) : std::nullopt;
    if (!g) return sqlite3_result_null(ctx);
    resultText(ctx, std::string_view(s).substr(g->begin, g->end - g->begin));
}

void oraRegexpInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    bool isNull = false;
    const auto position = countArg(ctx, argc, argv, 2, 1, 1, kNoLimit, isNull);
    if (!position && !isNull) return;
    const auto nth = countArg(ctx, argc, argv, 3, 1, 1, kNoLimit, isNull);
    if (!nth && !isNull) return;
    // Any positive return_option is the position after the occurrence.
    const auto returnOption = countArg(ctx, argc, argv, 4, 0, 0, kNoLimit, isNull);
    if (!returnOption && !isNull) return;
    const auto subexpr = countArg(ctx, argc, argv, 6, 0, 0, 9, isNull);
    if (!subexpr && !isNull) return;
    if (isNull || !sourceAndPattern(argc, argv)) return sqlite3_result_null(ctx);
    const Compiled *c = compiled(ctx, argc, argv, 5);
    if (!c || anchorAfterStart(ctx, *c, *position)) return;
    const std::string s = textArg(ctx, argv[0]);
    const auto from = byteOfPosition(s, *position);
    if (!from) return sqlite3_result_int(ctx, 0);
    Match m;
    const int rc = occurrence(ctx, *c, s, *from, *nth, m);
    if (rc < 0) return;
    const auto g = rc ? group(*c, *subexpr) : std::nullopt;
    if (!g) return sqlite3_result_int(ctx, 0);
    sqlite3_result_int64(ctx, charsBefore(s, *returnOption ? g->end : g->begin) + 1);
}

void oraRegexpReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    bool isNull = false;
    const auto position = countArg(ctx, argc, argv, 3, 1, 1, kNoLimit, isNull);
    if (!position && !isNull) return;
    const auto nth = countArg(ctx, argc, argv, 4, 0, 0, kNoLimit, isNull);
    if (!nth && !isNull) return;
    if (isNull || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_bytes(argv[0]) == 0)
        return sqlite3_result_null(ctx);
    const std::string s = textArg(ctx, argv[0]);
    // No pattern matches nothing: the text comes back as it is.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_bytes(argv[1]) == 0) return resultText(ctx, s);
    const Compiled *c = compiled(ctx, argc, argv, 5);
    if (!c || anchorAfterStart(ctx, *c, *position)) return;
    const std::string replacement =
        argc >= 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? textArg(ctx, argv[2]) : std::string();
    // \1 to \9 are subexpressions, \\ a backslash; any other backslash stays.
    for (std::size_t k = 0; k + 1 < replacement.size(); ++k) {
        if (replacement[k] != '\\') continue;
        const char d = replacement[k + 1];
        if (d >= '1' && d <= '9' && d - '0' > c->groups)
            return unsupported(ctx, std::string("\"\\") + d + "\" no texto de substituição sem essa subexpressão");
        if (d == '\\' || (d >= '1' && d <= '9')) ++k;
    }
    const auto from = byteOfPosition(s, *position);
    if (!from) return resultText(ctx, s);
    std::string out = s.substr(0, *from);
    std::size_t copied = *from;
    std::optional<std::size_t> at = from;
    Match m;
    for (long long k = 1; at; ++k) {
        const int rc = matchFrom(ctx, *c, s, *at, m);
        if (rc < 0) return;
        if (rc == 0) break;
        if (*nth == 0 || k == *nth) {
            out.append(s, copied, m.begin - copied);
            for (std::size_t r = 0; r < replacement.size(); ++r) {
                const char ch = replacement[r];
                if (ch == '\\' && r + 1 < replacement.size()) {
                    const char d = replacement[r + 1];
                    if (d >= '1' && d <= '9') {
                        if (const auto g = group(*c, d - '0')) out.append(s, g->begin, g->end - g->begin);
                        ++r;
                        continue;
                    }
                    if (d == '\\') {
                        out += '\\';
                        ++r;
                        continue;
                    }
                }
                out += ch;
            }
            copied = m.end;
            if (out.size() > kMaxResultBytes)
                return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
            if (*nth != 0) break;
        }
        at = after(s, m);
    }
    out.append(s, copied);
    resultText(ctx, out);
}

void oraRegexpCount(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    bool isNull = false;
    const auto position = countArg(ctx, argc, argv, 2, 1, 1, kNoLimit, isNull);
    if (!position && !isNull) return;
    if (isNull || !sourceAndPattern(argc, argv)) return sqlite3_result_null(ctx);
    const Compiled *c = compiled(ctx, argc, argv, 3);
    if (!c || anchorAfterStart(ctx, *c, *position)) return;
    const std::string s = textArg(ctx, argv[0]);
    std::optional<std::size_t> at = byteOfPosition(s, *position);
    long long count = 0;
    Match m;
    while (at) {
        const int rc = matchFrom(ctx, *c, s, *at, m);
        if (rc < 0) return;
        if (rc == 0) break;
        ++count;
        at = after(s, m);
    }
    sqlite3_result_int64(ctx, count);
}

}  // namespace conferencia::oracle
