// Oracle's regular expressions on the connection the product really opens
// (the embedded driver with its server extension): the REGEXP_LIKE
// condition and REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE, REGEXP_COUNT.
// Expectations come from Oracle Database SQL Language Reference, the pages
// named by each test (the functions' pages, the "Pattern-matching
// Conditions" page and Appendix D "Oracle Regular Expression Support"), or
// are worked out by hand from the rules those pages give.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

class RegexpTest : public conferencia::testing::ProductConnectionTest {
protected:
    RegexpTest() : ProductConnectionTest("regexp.db") {}

    // Every row's first column, joined by "|".
    static std::string firstColumnOf(const std::string &sql) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.open();
        std::string rows;
        for (bool first = true; !q.eof(); q.next(), first = false) {
            if (!first) rows += '|';
            rows += q.field(0).isNull() ? "<null>" : q.field(0).asString();
        }
        return rows;
    }

    struct Case {
        std::string sql;
        std::string expected;
    };
    void expectRows(const std::vector<Case> &cases) {
        for (const Case &c : cases) EXPECT_EQ(firstColumnOf(c.sql), c.expected) << c.sql;
    }
    void expectErrors(const std::vector<Case> &cases) {
        for (const Case &c : cases) EXPECT_EQ(errorOf(c.sql), c.expected) << c.sql;
    }
    // Expressions of one value, each selected from DUAL.
    void expectValues(const std::vector<Case> &cases) {
        for (const Case &c : cases) EXPECT_EQ(firstColumnOf("select " + c.sql + " from dual"), c.expected) << c.sql;
    }
};

// A small table of names, one per row.
const std::string kNames =
    "(select 'Steven' n from dual union all select 'Stephen' from dual union all select 'Stevens' from dual "
    "union all select 'De Haan' from dual union all select 'Greenberg' from dual union all select 'Khoo' from dual "
    "union all select null from dual)";

// "REGEXP_LIKE Condition" (Pattern-matching Conditions): true when the
// source matches; the examples '^Ste(v|ph)en$' and '([aeiou])\1' with 'i'.
// A NULL source is unknown: neither it nor its NOT keeps a row.
TEST_F(RegexpTest, RegexpLikeFiltersRowsAsACondition) {
    expectRows({
        {"select n from " + kNames + " where regexp_like(n, '^Ste(v|ph)en$') order by n", "Stephen|Steven"},
        {"select n from " + kNames + " where regexp_like(n, '([aeiou])\\1', 'i') order by n", "De Haan|Greenberg|Khoo"},
        {"select count(*) from " + kNames + " where not regexp_like(n, 'e')", "1"},
        {"select count(*) from " + kNames + " where regexp_like(n, '^S') and not regexp_like(n, 's$') or n = 'Khoo'",
         "3"},
        {"select count(*) from " + kNames + " where (regexp_like(n, 'HAAN', 'i'))", "1"},
        {"select case when regexp_like('Stevens', 'ens$') then 'sim' else 'não' end from dual", "sim"},
        {"select count(*) from dual where regexp_like(null, 'a') or regexp_like('a', null)", "0"},
    });
}

// Outside the places of a condition Oracle reads REGEXP_LIKE as the name of
// a function it does not have ("REGEXP_LIKE Condition": a condition, not a
// function): ORA-00904.
TEST_F(RegexpTest, RegexpLikeIsNoValue) {
    const std::string invalid = "ORA-00904: \"REGEXP_LIKE\": invalid identifier";
    expectErrors({
        {"select regexp_like('a', 'a') from dual", invalid},
        {"select (regexp_like('a', 'a')) x from dual", invalid},
        {"select nvl(regexp_like('a', 'a'), 0) from dual", invalid},
        {"select case when 1 = 1 then regexp_like('a', 'a') end from dual", invalid},
        {"select 1 from dual where 1 = regexp_like('a', 'a')", invalid},
        {"select 1 from dual where regexp_like('a', 'a') || 'x' = 'x'", invalid},
        {"select 1 from dual order by regexp_like('a', 'a')", invalid},
        {"select count(*) from dual group by dummy, regexp_like(dummy, 'X')", invalid},
        {"update norva_fin.titulo_receber set numero_titulo = regexp_like(numero_titulo, '1')", invalid},
        {"insert into norva_fin.titulo_receber (numero_titulo) values (regexp_like('1', '1'))", invalid},
    });
    EXPECT_NE(errorOf("select 1 from dual where regexp_like('a', 'a') = 1").find("REGEXP_LIKE é uma condição"),
              std::string::npos);
}

// "REGEXP_SUBSTR": its examples, and by its rules: occurrence n starts after
// occurrence n - 1, subexpr picks a subexpression (0 the whole match, one
// the pattern lacks gives NULL), no match or an empty one is NULL.
TEST_F(RegexpTest, RegexpSubstr) {
    expectValues({
        {"regexp_substr('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')", ", Redwood Shores,"},
        {"regexp_substr('http://www.example.com/products', 'http://([[:alnum:]]+\\.?){3,4}/?')",
         "http://www.example.com/"},
        {"regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 1)", "123"},
        {"regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", "78"},
        {"regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 5)", "<null>"},
        {"regexp_substr('a1,b22,c333', '[^,]+', 1, 3)", "c333"},
        {"regexp_substr('a1,b22,c333', '[^,]+', 1, 4)", "<null>"},
        {"regexp_substr('a1,b22,c333', '[0-9]+', 4)", "22"},
        {"regexp_substr('a1,b22,c333', '[0-9]+', 40)", "<null>"},
        {"regexp_substr('abc', 'x*')", "<null>"},
        {"regexp_substr(null, 'a')", "<null>"},
        {"regexp_substr('abc', null)", "<null>"},
        {"regexp_substr('abc', 'b', null)", "<null>"},
        {"regexp_substr('abc', 'B', 1, 1, null)", "<null>"},
        {"regexp_substr(12345, '3.')", "34"},
    });
}

// "REGEXP_INSTR": its examples; return_option 1 is the position after the
// occurrence (Oracle takes any value above 1 as 1); 0 when nothing matches.
TEST_F(RegexpTest, RegexpInstr) {
    expectValues({
        {"regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)", "37"},
        {"regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, 1, 'i')", "28"},
        {"regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 1)", "1"},
        {"regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 2)", "4"},
        {"regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4)", "7"},
        {"regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 1, 'i', 4)", "9"},
        {"regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 2, 'i', 4)", "9"},
        {"regexp_instr('abc', 'z')", "0"},
        {"regexp_instr('abcabc', 'b', 3)", "5"},
        {"regexp_instr(null, 'a')", "<null>"},
    });
}

// "REGEXP_REPLACE": its examples; occurrence 0 (the default) replaces every
// match, n the nth only; \n in the replacement is subexpression n and \\ a
// backslash; a NULL replacement removes the matches; no pattern leaves the
// text as it is.
TEST_F(RegexpTest, RegexpReplace) {
    expectValues({
        {"regexp_replace('515.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3')",
         "(515) 123-4567"},
        {"regexp_replace('Argentina', '(.)', '\\1 ')", "A r g e n t i n a "},
        {"regexp_replace('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ')",
         "500 Oracle Parkway, Redwood Shores, CA"},
        {"regexp_replace('a.b.c.d', '\\.', '-', 1, 2)", "a.b-c.d"},
        {"regexp_replace('a.b.c.d', '\\.', '-', 5)", "a.b.c-d"},
        {"regexp_replace('a1b2', '[0-9]')", "ab"},
        {"regexp_replace('a1b2', '[0-9]', null)", "ab"},
        {"regexp_replace('abc', null, 'x')", "abc"},
        {"regexp_replace('123', '[0-9]+')", "<null>"},
        {"regexp_replace('ab', 'b', '\\\\1')", "a\\1"},
        {"regexp_replace('abc', 'x*', '-')", "-a-b-c-"},
        {"regexp_replace(null, 'a', 'b')", "<null>"},
    });
}

// "REGEXP_COUNT": its examples ('(12)3' counts 5 in '123123123123123';
// '123' from position 3 of '123123123123' counts 3); 0 without a match.
TEST_F(RegexpTest, RegexpCount) {
    expectValues({
        {"regexp_count('123123123123123', '(12)3', 1, 'i')", "5"},
        {"regexp_count('123123123123', '123', 3, 'i')", "3"},
        {"regexp_count('abc', 'z')", "0"},
        {"regexp_count('aaaa', 'aa')", "2"},
        {"regexp_count('A1B2C3', '[A-Z][0-9]')", "3"},
        {"regexp_count(null, 'a')", "<null>"},
    });
}

// The match parameter ("REGEXP_COUNT", which the other pages refer to):
// 'i' case-insensitive, 'c' case-sensitive (the default), the last of
// contradictory values wins; 'n' lets '.' match a newline, which it does not
// by default; 'm' makes ^ and $ lines' starts and ends; 'x' ignores blanks.
// Oracle takes 'n' and 'm' as contradictory as well ('mn' finds no line
// '^b$', as Oracle Database 23ai answers).
TEST_F(RegexpTest, MatchParameters) {
    expectValues({
        {"regexp_count('aAa', 'a')", "2"},
        {"regexp_count('aAa', 'a', 1, 'i')", "3"},
        {"regexp_count('aAa', 'a', 1, 'ic')", "2"},
        {"regexp_count('aAa', 'a', 1, 'ci')", "3"},
        {"regexp_count('a' || chr(10) || 'b', 'a.b')", "0"},
        {"regexp_count('a' || chr(10) || 'b', 'a.b', 1, 'n')", "1"},
        {"regexp_count('ab' || chr(10) || 'ab', '^ab$')", "0"},
        {"regexp_count('ab' || chr(10) || 'ab', '^ab$', 1, 'm')", "2"},
        {"regexp_substr('x' || chr(10) || 'b' || chr(10) || 'y', '^b$', 1, 1, 'n')", "<null>"},
        {"regexp_substr('x' || chr(10) || 'b' || chr(10) || 'y', '^b$', 1, 1, 'm')", "b"},
        {"regexp_substr('x' || chr(10) || 'b' || chr(10) || 'y', '^b$', 1, 1, 'mn')", "<null>"},
        {"regexp_count('a' || chr(10) || 'b', 'a.b', 1, 'mn')", "1"},
        {"regexp_substr('abc', 'a b c', 1, 1, 'x')", "abc"},
        {"regexp_substr('a#b', 'a # b', 1, 1, 'x')", "a#b"},
    });
}

// Appendix D, Table D-1 and its notes: the POSIX operators as Oracle reads
// them. A backslash before a character that is no operator is that
// character ('\test' matches "test"); inside brackets a backslash stands
// for itself; ']' first in brackets is a member; '$' is the end of the text
// (\Z also takes a newline before it); \n matches what subexpression n
// matched; character classes follow the text's characters, accented letters
// too; an equivalence class takes a letter's accented forms.
TEST_F(RegexpTest, PosixOperatorsAsOracleReadsThem) {
    expectValues({
        {"regexp_substr('\\test', '\\test')", "test"},
        {"regexp_substr('a\\b', '[\\]')", "\\"},
        {"regexp_count('a\\d1', '[\\d]')", "2"},
        {"regexp_substr('x]y', '[]]')", "]"},
        {"regexp_substr('x]y^', '[^]x]+')", "y^"},
        {"regexp_substr('a-b', '[a-]+')", "a-"},
        {"regexp_count('abc' || chr(10), 'c$')", "0"},
        {"regexp_count('abc' || chr(10), 'c\\Z')", "1"},
        {"regexp_count('abc' || chr(10), 'c\\z')", "0"},
        {"regexp_count('abcxyabc defxydef abcxydef', '(abc|def)xy\\1')", "2"},
        {"regexp_substr('São Paulo 123', '[[:alpha:]]+')", "São"},
        {"regexp_substr('ação 12', '[[:upper:][:digit:]]+')", "12"},
        {"regexp_count('nñNa', '[[=n=]]')", "2"},
        {"regexp_count('eéèêëE', '[[=e=]]')", "5"},
        {"regexp_substr('a.b', '[[.-.][.b.]]')", "b"},
        {"regexp_substr('aaa', 'a{2}')", "aa"},
        {"regexp_substr('aaaa', 'a{2,}')", "aaaa"},
        {"regexp_substr('bbb', 'bb|bbb')", "bb"},
    });
}

// Appendix D, Table D-3: the Perl-influenced extensions. \d \D \w \W \s \S
// and the non-greedy quantifiers *? +? ?? {n}? {n,}? {n,m}?, which take as
// little as lets the rest match ('\w*?x\w' matches "abxc" in "abxcxd").
TEST_F(RegexpTest, PerlInfluencedExtensions) {
    expectValues({
        {"regexp_count('(650) 555-0100', '^\\(\\d{3}\\) \\d{3}-\\d{4}$')", "1"},
        {"regexp_count('650-555-0100', '^\\(\\d{3}\\) \\d{3}-\\d{4}$')", "0"},
        {"regexp_substr('b2_', '\\w\\d\\D')", "b2_"},
        {"regexp_substr('b22', '\\w\\d\\D')", "<null>"},
        {"regexp_substr('ab, cd', '\\W\\s\\w')", ", c"},
        {"regexp_substr('a b', '\\S\\s\\S')", "a b"},
        {"regexp_substr('abxcxd', '\\w*?x\\w')", "abxc"},
        {"regexp_substr('abxcxd', '\\w+?x\\w')", "abxc"},
        {"regexp_substr('abxcxd', '\\w*x\\w')", "abxcxd"},
        {"regexp_substr('aaa', 'a??aa')", "aa"},
        {"regexp_substr('aaaa', 'a{2,}?')", "aa"},
        {"regexp_substr('aaaa', 'a{1,3}?a')", "aa"},
        {"regexp_substr('<a><b>', '<.+?>')", "<a>"},
        {"regexp_instr('Line' || chr(10) || 'Line', '\\AL', 1, 2)", "0"},
    });
}

// Positions count characters of the UTF-8 text, not bytes (the functions'
// pages: position is "the character of source_char").
TEST_F(RegexpTest, PositionsCountCharacters) {
    expectValues({
        {"regexp_instr('ação', 'ç')", "2"},
        {"regexp_instr('ação', 'o')", "4"},
        {"regexp_instr('ação', 'ã', 1, 1, 1)", "4"},
        {"regexp_substr('ãéí', '.', 2)", "é"},
        {"regexp_substr('ãéí', '.', 1, 3)", "í"},
        {"regexp_count('çççx', 'ç', 2)", "2"},
        {"regexp_replace('ação', '.', '*', 3)", "aç**"},
        {"regexp_count('AÇÃO', 'ção', 1, 'i')", "1"},
    });
}

// The errors Oracle gives: ORA-01760 for a match parameter it does not know
// ("REGEXP_COUNT": "If you specify a character other than those ... an
// error"), ORA-01428 for a position or occurrence out of range, and those
// of a pattern it cannot read.
TEST_F(RegexpTest, ErrorsAsOracleGivesThem) {
    expectErrors({
        {"select regexp_count('a', 'a', 1, 'q') from dual", "ORA-01760: illegal argument for function"},
        {"select 1 from dual where regexp_like('a', 'a', 'iz')", "ORA-01760: illegal argument for function"},
        {"select regexp_substr('abc', 'b', 0) from dual", "ORA-01428: argument '0' is out of range"},
        {"select regexp_instr('abc', 'b', 1, 0) from dual", "ORA-01428: argument '0' is out of range"},
        {"select regexp_replace('abc', 'b', 'x', 1, -1) from dual", "ORA-01428: argument '-1' is out of range"},
        {"select regexp_instr('abc', 'b', 1, 1, -1) from dual", "ORA-01428: argument '-1' is out of range"},
        {"select regexp_substr('abc', 'b', 1, 1, null, 10) from dual", "ORA-01428: argument '10' is out of range"},
        {"select regexp_substr('abc', '(b') from dual", "ORA-12725: unmatched parentheses in regular expression"},
        {"select regexp_substr('abc', 'b)') from dual", "ORA-12725: unmatched parentheses in regular expression"},
        {"select regexp_substr('abc', '[b') from dual", "ORA-12726: unmatched bracket in regular expression"},
        {"select regexp_substr('abc', '[[:alpha:]') from dual", "ORA-12726: unmatched bracket in regular expression"},
        {"select regexp_substr('abc', '(a)\\2') from dual", "ORA-12727: invalid back reference in regular expression"},
        {"select regexp_substr('abc', '[z-a]') from dual", "ORA-12728: invalid range in regular expression"},
        {"select regexp_substr('abc', '[[:letter:]]') from dual", "ORA-12729: invalid character class in regular expression"},
        {"select regexp_substr('abc', '[[=ab=]]') from dual", "ORA-12730: invalid equivalence class in regular expression"},
        {"select regexp_substr('abc', '[[.ch.]]') from dual", "ORA-12731: invalid collation class in regular expression"},
        {"select regexp_substr('abc', 'a{3,2}') from dual", "ORA-12732: invalid interval value in regular expression"},
        {"select regexp_substr('abc', rpad('a', 513, 'a')) from dual", "ORA-12733: regular expression is too long"},
        {"select regexp_substr('abc', 'b', date '2026-01-01') from dual",
         "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"select regexp_count('abc') from dual", "ORA-00909: invalid number of arguments"},
    });
}

// What the embedded database does not take is refused by name: in a
// literal pattern with its line and column, in any other when it runs.
TEST_F(RegexpTest, ConstructsNotTakenAreRefusedByName) {
    const struct {
        std::string sql;
        std::string part;
    } cases[] = {
        {"select regexp_substr('aaa', 'a*+') from dual", "quantificador depois de outro na expressão regular na linha 1, coluna 32"},
        {"select regexp_substr('aaa',\n  '*a') from dual", "quantificador sem o que repetir na expressão regular na linha 2, coluna 4"},
        {"select regexp_substr('a''b', '''{') from dual", "na linha 1, coluna 33"},
        {"select regexp_substr('abc', 'a' || '**') from dual", "quantificador depois de outro na expressão regular (byte 3 da expressão)"},
        {"select regexp_substr('abc', '^b', 2) from dual", "\"^\" ou \"\\A\" com a posição inicial maior que 1"},
        {"select regexp_replace('abc', 'b', '\\1') from dual", "\"\\1\" no texto de substituição sem essa subexpressão"},
    };
    for (const auto &c : cases) {
        const std::string error = errorOf(c.sql);
        EXPECT_NE(error.find("construção de expressão regular não suportada: "), std::string::npos) << c.sql << "\n" << error;
        EXPECT_NE(error.find(c.part), std::string::npos) << c.sql << "\n" << error;
    }
}

// A pattern that backtracks without end stops with an error, soon, instead
// of holding the connection.
TEST_F(RegexpTest, RunawayBacktrackingStopsWithAnError) {
    const auto start = std::chrono::steady_clock::now();
    const std::string error = errorOf("select 1 from dual where regexp_like(rpad('a', 60, 'a') || 'b', '^(a|aa)+$')");
    EXPECT_NE(error.find("a expressão regular exige passos ou memória demais"), std::string::npos) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// The compiled pattern is kept while the pattern stays the same from row to
// row; a pattern that changes with the row is compiled for each.
TEST_F(RegexpTest, PatternsThatChangeFromRowToRow) {
    const std::string rows =
        "(select 1 k, 'abc' s, 'b' p, 'c' m from dual union all select 2, 'ABC', 'b', 'i' from dual "
        "union all select 3, 'abc', '^a', 'c' from dual union all select 4, 'xyz', '[0-9]', 'c' from dual "
        "union all select 5, 'a1', '[0-9]', 'c' from dual)";
    expectRows({
        {"select k from " + rows + " where regexp_like(s, p, m) order by k", "1|2|3|5"},
        {"select regexp_instr(s, p, 1, 1, 0, m) from " + rows + " order by k", "2|2|1|0|2"},
        {"select regexp_count(s, '[a-c]', 1, m) from " + rows + " order by k", "3|3|3|0|1"},
    });
}

}  // namespace
