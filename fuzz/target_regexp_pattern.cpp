// Fuzz target: a regular expression as a statement hands it to REGEXP_LIKE,
// REGEXP_SUBSTR ..., rewritten from Oracle's syntax into PCRE2's. The first
// byte picks the 'x' match parameter and the case; the rest is the pattern.
// What the rewrite accepts PCRE2 must compile (short of its own nesting and
// size limits) with the subexpressions the rewrite counted, and run within
// the match limits.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/db/oracle/regexp_pattern.h"

using namespace conferencia;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const bool ignoreBlanks = (data[0] & 1) != 0;
    const bool caseless = (data[0] & 2) != 0;
    const std::string_view pattern(reinterpret_cast<const char *>(data + 1), size - 1);
    const oracle::TranslatedPattern t = oracle::translateRegexpPattern(pattern, ignoreBlanks);
    if (t.error) {
        if (t.error->offset > pattern.size() || t.error->text.empty() || !t.pcre2.empty()) std::abort();
        return 0;
    }
    std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;
    if (caseless) flags |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(t.pcre2.data()), t.pcre2.size(), flags, &error,
                                     &offset, nullptr);
    if (!code) {
        if (error == PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP || error == PCRE2_ERROR_PATTERN_TOO_COMPLICATED ||
            error == PCRE2_ERROR_PATTERN_TOO_LARGE || error == PCRE2_ERROR_HEAP_FAILED)
            return 0;
        std::abort();  // the rewrite wrote something PCRE2 does not read
    }
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    if (static_cast<int>(captures) != t.groups) std::abort();
    pcre2_match_data *match = pcre2_match_data_create_from_pattern(code, nullptr);
    pcre2_match_context *limits = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(limits, 100000);
    pcre2_set_heap_limit(limits, 4096);
    // The pattern against itself, which is often the text it describes.
    (void)pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, 0, match, limits);
    pcre2_match_context_free(limits);
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    return 0;
}
