/*
 * Gathers the statement's parameter names in lower case, then tries the base name and numbered
 * variants until one is not in the set.
 */
#include "lookup/composition/word_parameter.h"

#include <set>

#include "lookup/composition/statement_text.h"
#include "platform/db/sql_parameters.h"

namespace conferencia::lookup {

std::string wordParameterName(std::string_view statementText) {
    std::set<std::string> taken;
    for (const db::ParameterPlace &place : db::findParameterPlaces(statementText)) {
        taken.insert(lowerAscii(place.name));
    }
    std::string candidate(kWordParameterBaseName);
    // With pesquisa_palavra and Pesquisa_Palavra_2 both taken, the result is pesquisa_palavra_3.
    for (int suffix = 2; taken.count(lowerAscii(candidate)) != 0; ++suffix) {
        candidate = std::string(kWordParameterBaseName) + "_" + std::to_string(suffix);
    }
    return candidate;
}

}  // namespace conferencia::lookup
