/*
 * Pins how a search typed by the user becomes a WHERE line plus a bound value. Predicado turns
 * operator and word into a comparison with a named parameter, and buildWhereLine puts the quoted
 * column in front, with Upper or Lower around it if the case mode asks for it. The word is trimmed
 * and mapped to the same case before it is bound. Bad operators and an empty column end in a
 * CompositionError whose Portuguese message is compared literally.
 */
#include "lookup/composition/where_line.h"

#include <gtest/gtest.h>

#include "lookup/composition/composition_error.h"
#include "lookup/composition/search_operators.h"

namespace conferencia::lookup {
namespace {

struct PredicateCase {
    const char *name;
    std::string operatorName;
    std::string word;
    // Expected SQL after the column: operator and placeholder, without the word.
    std::string text;
    // Expected bound value; for the LIKE operators the % signs are placed here and not in the
    // text.
    std::string value;
};

class PredicadoTable : public testing::TestWithParam<PredicateCase> {};

TEST_P(PredicadoTable, ComparesWithTheBoundWord) {
    const ParameterizedText predicate = Predicado(GetParam().operatorName, GetParam().word, "p");
    EXPECT_EQ(predicate.text, GetParam().text);
    EXPECT_EQ(predicate.parameter.name, "p");
    EXPECT_EQ(predicate.parameter.value, GetParam().value);
}

// Contendo puts % on both sides, Iniciado after the word and Finalizado before it, so an empty
// word gives "%%" or "%". A _ or % typed by the user is not escaped and keeps its LIKE meaning:
// A_B%C is bound as %A_B%C%.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTable,
    testing::Values(PredicateCase{"contendo", "Contendo", "ABC", "LIKE :p", "%ABC%"},
                    PredicateCase{"iniciado", "Iniciado", "ABC", "LIKE :p", "ABC%"},
                    PredicateCase{"finalizado", "Finalizado", "ABC", "LIKE :p", "%ABC"},
                    PredicateCase{"equal", "=", "ABC", "= :p", "ABC"},
                    PredicateCase{"less", "<", "10", "< :p", "10"},
                    PredicateCase{"less_or_equal", "<=", "10", "<= :p", "10"},
                    PredicateCase{"greater", ">", "10", "> :p", "10"},
                    PredicateCase{"greater_or_equal", ">=", "10", ">= :p", "10"},
                    PredicateCase{"different", "<>", "10", "<> :p", "10"},
                    PredicateCase{"empty_word_contendo", "Contendo", "", "LIKE :p", "%%"},
                    PredicateCase{"empty_word_iniciado", "Iniciado", "", "LIKE :p", "%"},
                    PredicateCase{"empty_word_finalizado", "Finalizado", "", "LIKE :p", "%"},
                    PredicateCase{"empty_word_equal", "=", "", "= :p", ""},
                    PredicateCase{"wildcards_kept", "Contendo", "A_B%C", "LIKE :p", "%A_B%C%"}),
    [](const auto &info) { return std::string(info.param.name); });

// Ties the lists offered in the dialogs to the operators Predicado accepts, so a name added to a
// list alone fails here. The name is streamed to show which one was refused.
TEST(Predicado, KnowsEveryOperatorOfBothDialogLists) {
    for (std::string_view name : kOperadoresPesquisa5) EXPECT_NO_THROW(Predicado(name, "x", "p")) << name;
    for (std::string_view name : kOperadoresPesquisa2) EXPECT_NO_THROW(Predicado(name, "x", "p")) << name;
}

struct BadOperatorCase {
    const char *name;
    std::string operatorName;
    std::string message;
};

class PredicadoRejects : public testing::TestWithParam<BadOperatorCase> {};

TEST_P(PredicadoRejects, WithAPortugueseMessage) {
    try {
        Predicado(GetParam().operatorName, "x", "p");
        // Without this a call that returns normally would pass the test, as the comparison sits in
        // the catch block.
        FAIL() << "no error for " << GetParam().operatorName;
    } catch (const CompositionError &error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Operator names are matched exactly: neither case nor surrounding blanks are forgiven. The
// message quotes the name as received, which keeps the blanks of " = " visible. An empty name has
// a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoRejects,
    testing::Values(BadOperatorCase{"empty", "", "Nenhum operador de pesquisa foi selecionado."},
                    BadOperatorCase{"unknown", "LIKE", "Operador de pesquisa desconhecido: \"LIKE\"."},
                    BadOperatorCase{"other_case", "contendo", "Operador de pesquisa desconhecido: \"contendo\"."},
                    BadOperatorCase{"padded", " = ", "Operador de pesquisa desconhecido: \" = \"."}),
    [](const auto &info) { return std::string(info.param.name); });

struct WhereLineCase {
    const char *name;
    std::string column;
    CaseMode mode;
    std::string operatorName;
    std::string word;
    std::string text;
    std::string value;
};

class WhereLineTable : public testing::TestWithParam<WhereLineCase> {};

TEST_P(WhereLineTable, BuildsColumnExpressionAndBoundWord) {
    // The parameter object belongs to the test framework and outlives the test body, so a
    // reference is enough.
    const WhereLineCase &c = GetParam();
    const ParameterizedText line = buildWhereLine(c.column, c.mode, c.operatorName, c.word, "pesquisa_palavra");
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.parameter.name, "pesquisa_palavra");
    EXPECT_EQ(line.parameter.value, c.value);
}

// Trimming comes before the % signs are added: three blanks with Contendo give "%%" and not "%
// %". The case function is put around the column for comparisons as well, as in Upper("CODIGO") >=
// with "10" bound. Case mapping of the word leaves accented letters alone, so "joão é" becomes
// "JOãO é", and Identico uses the bare column and the word's own case.
INSTANTIATE_TEST_SUITE_P(
    Searches, WhereLineTable,
    testing::Values(
        WhereLineCase{"maiusculas", "NOME", CaseMode::Maiusculas, "Contendo", "silva",
                      "WHERE Upper(\"NOME\") LIKE :pesquisa_palavra", "%SILVA%"},
        WhereLineCase{"minusculas", "NOME", CaseMode::Minusculas, "Iniciado", "SiLVA",
                      "WHERE Lower(\"NOME\") LIKE :pesquisa_palavra", "silva%"},
        WhereLineCase{"identico", "NOME", CaseMode::Identico, "Finalizado", "SiLva",
                      "WHERE \"NOME\" LIKE :pesquisa_palavra", "%SiLva"},
        WhereLineCase{"comparison_on_number_column", "CODIGO", CaseMode::Maiusculas, ">=", "10",
                      "WHERE Upper(\"CODIGO\") >= :pesquisa_palavra", "10"},
        WhereLineCase{"blanks_and_controls_trimmed", "NOME", CaseMode::Identico, "=", " \t ab c\r\n",
                      "WHERE \"NOME\" = :pesquisa_palavra", "ab c"},
        WhereLineCase{"accented_letters_left_alone_upper", "NOME", CaseMode::Maiusculas, "=", "joão é",
                      "WHERE Upper(\"NOME\") = :pesquisa_palavra", "JOãO é"},
        WhereLineCase{"accented_letters_left_alone_lower", "NOME", CaseMode::Minusculas, "=", "JOÃO É",
                      "WHERE Lower(\"NOME\") = :pesquisa_palavra", "joÃo É"},
        WhereLineCase{"empty_word", "NOME", CaseMode::Maiusculas, "Contendo", "   ",
                      "WHERE Upper(\"NOME\") LIKE :pesquisa_palavra", "%%"},
        WhereLineCase{"lower_case_column_name_kept", "nome Cliente", CaseMode::Identico, "=", "x",
                      "WHERE \"nome Cliente\" = :pesquisa_palavra", "x"},
        WhereLineCase{"quote_in_column_name_doubled", "A\"B", CaseMode::Maiusculas, "=", "x",
                      "WHERE Upper(\"A\"\"B\") = :pesquisa_palavra", "X"}),
    [](const auto &info) { return std::string(info.param.name); });

// Whatever the user types, the statement text is the same: only the bound value changes.
class HostileWord : public testing::TestWithParam<std::string> {};

// Identico and words without blanks at their ends keep the word unchanged, so the expected value
// is simply the word between two % signs.
TEST_P(HostileWord, NeverReachesTheStatementText) {
    const ParameterizedText line = buildWhereLine("NOME", CaseMode::Identico, "Contendo", GetParam(), "pesquisa_palavra");
    EXPECT_EQ(line.text, "WHERE \"NOME\" LIKE :pesquisa_palavra");
    EXPECT_EQ(line.parameter.value, "%" + GetParam() + "%");
}

// No name generator is given because test names may hold only letters, digits and underscores;
// these cases are numbered instead. The marker texts matter since markers are searched for in
// statement lines, and a typed one must not become part of a line.
INSTANTIATE_TEST_SUITE_P(Words, HostileWord,
                         testing::Values("O'Brien", "x' OR '1'='1", "a\"b", "--", "x -- y", "/*", "*/", "a;b",
                                         "; drop table t", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                         ":pesquisa_palavra", "?"));

// Column and operator are both invalid, so the message shows which check runs first.
TEST(BuildWhereLine, EmptyColumnIsRejectedBeforeTheOperator) {
    try {
        buildWhereLine("", CaseMode::Maiusculas, "bogus", "x", "p");
        FAIL() << "no error for an empty column";
    } catch (const CompositionError &error) {
        EXPECT_EQ(std::string(error.what()), "Nenhuma coluna de pesquisa foi selecionada.");
    }
}

// The column is valid here, so the error has to come from the operator. Its wording is already
// pinned by the PredicadoRejects table.
TEST(BuildWhereLine, UnknownOperatorIsRejected) {
    EXPECT_THROW(buildWhereLine("NOME", CaseMode::Maiusculas, "bogus", "x", "p"), CompositionError);
}

}  // namespace
}  // namespace conferencia::lookup
