#pragma once
// The WHERE line of a search: "WHERE ", the column expression, a blank and
// the predicate. The typed word never becomes part of the text: the
// predicate compares with a bound text parameter that carries it.

#include <string>
#include <string_view>

namespace conferencia::lookup {

/// The three radio buttons of the search panel.
enum class CaseMode {
    Maiusculas,  // "&Maiúsculas": Upper("col") against the upper-cased word
    Minusculas,  // "Mi&núsculas": Lower("col") against the lower-cased word
    Identico,    // "&Idêntico": "col" against the word as typed
};

/// A value the query binds by name, as text.
struct BoundText {
    std::string name;
    std::string value;
};

/// A piece of statement text together with the one parameter it names.
struct ParameterizedText {
    std::string text;
    BoundText parameter;
};

/// The predicate for an operator name and a word already cased and trimmed:
///   "Contendo"   -> "LIKE :p" with "%word%"
///   "Iniciado"   -> "LIKE :p" with "word%"
///   "Finalizado" -> "LIKE :p" with "%word"
///   "=", "<", "<=", ">", ">=", "<>" -> "<op> :p" with the word
/// An empty word still gives a pattern ("%%" or "%"). "%" and "_" typed by
/// the user keep their LIKE meaning. Throws CompositionError for an empty or
/// unknown operator name.
ParameterizedText Predicado(std::string_view operatorName, std::string_view word, std::string_view parameterName);

/// Upper("col"), Lower("col") or "col" by case mode; a double quote inside
/// the name is doubled. Throws CompositionError for an empty name (no search
/// column selected).
std::string columnExpression(std::string_view columnName, CaseMode mode);

/// The typed word as it is searched: upper- or lower-cased (a to z only,
/// accented letters stay as typed) by case mode, then trimmed of blanks and
/// control characters at both ends.
std::string searchWord(std::string_view typedWord, CaseMode mode);

/// "WHERE <column expression> <predicate>" with the bound word. Throws
/// CompositionError when the column name is empty or the operator unknown.
ParameterizedText buildWhereLine(std::string_view columnName, CaseMode mode, std::string_view operatorName,
                                 std::string_view typedWord, std::string_view parameterName);

}  // namespace conferencia::lookup
