/*
 * Builds the search condition from two halves, the column expression and the predicate, with one
 * case mode applied to both so that the two sides of the comparison match. The word travels in the
 * BoundText beside the text, which holds just a placeholder. Placeholder and BoundText get the
 * same name, which is what ties the value to its place.
 */
#include "lookup/composition/where_line.h"

#include <array>

#include "lookup/composition/composition_error.h"
#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {
namespace {

constexpr std::array<std::string_view, 6> kComparisonOperators = {"=", "<", "<=", ">", ">=", "<>"};

bool isComparisonOperator(std::string_view name) {
    for (std::string_view op : kComparisonOperators) {
        if (op == name) return true;
    }
    return false;
}

}  // namespace

// "Contendo" with the word ANA and the parameter p gives "LIKE :p" and the value "%ANA%";
// "Iniciado" gives the same text with "ANA%".
ParameterizedText Predicado(std::string_view operatorName, std::string_view word, std::string_view parameterName) {
    // The colon belongs to the statement text alone; the name in the BoundText goes without it.
    const std::string placeholder = ":" + std::string(parameterName);
    const std::string text(word);
    BoundText parameter{std::string(parameterName), {}};
    if (operatorName == "Contendo") {
        parameter.value = "%" + text + "%";
        return {"LIKE " + placeholder, parameter};
    }
    if (operatorName == "Iniciado") {
        parameter.value = text + "%";
        return {"LIKE " + placeholder, parameter};
    }
    if (operatorName == "Finalizado") {
        parameter.value = "%" + text;
        return {"LIKE " + placeholder, parameter};
    }
    // The operator is copied into the statement text, so it must be one of the listed names to get
    // there.
    if (isComparisonOperator(operatorName)) {
        parameter.value = text;
        return {std::string(operatorName) + " " + placeholder, parameter};
    }
    if (operatorName.empty()) throw CompositionError("Nenhum operador de pesquisa foi selecionado.");
    throw CompositionError("Operador de pesquisa desconhecido: \"" + std::string(operatorName) + "\".");
}

std::string columnExpression(std::string_view columnName, CaseMode mode) {
    if (columnName.empty()) throw CompositionError("Nenhuma coluna de pesquisa foi selecionada.");
    const std::string quoted = quoteIdentifier(columnName);
    switch (mode) {
        case CaseMode::Maiusculas: return "Upper(" + quoted + ")";
        case CaseMode::Minusculas: return "Lower(" + quoted + ")";
        case CaseMode::Identico: return quoted;
    }
    // Reached only when `mode` holds a value outside the enumerators; the column is then compared
    // as it is.
    return quoted;
}

std::string searchWord(std::string_view typedWord, CaseMode mode) {
    switch (mode) {
        case CaseMode::Maiusculas: return trimBlanksAndControls(upperAscii(typedWord));
        case CaseMode::Minusculas: return trimBlanksAndControls(lowerAscii(typedWord));
        case CaseMode::Identico: return trimBlanksAndControls(typedWord);
    }
    return trimBlanksAndControls(typedWord);
}

ParameterizedText buildWhereLine(std::string_view columnName, CaseMode mode, std::string_view operatorName,
                                 std::string_view typedWord, std::string_view parameterName) {
    // Built before the predicate, so when both column and operator are missing the user is told
    // about the column.
    const std::string column = columnExpression(columnName, mode);
    ParameterizedText predicate = Predicado(operatorName, searchWord(typedWord, mode), parameterName);
    return {"WHERE " + column + " " + predicate.text, std::move(predicate.parameter)};
}

}  // namespace conferencia::lookup
