#pragma once
// Finds the bind parameters of a statement: every ":name" outside quoted
// texts, quoted identifiers and comments. A name is letters, digits, "_",
// "$" and "#" (Oracle's rules), or digits only (":1").

#include <string>
#include <string_view>
#include <vector>

namespace conferencia::db {

struct ParameterPlace {
    std::string name;  // as written
    size_t offset;     // of the colon in the text
};

/// The places in order of appearance. "::" and ":=" are not parameters.
std::vector<ParameterPlace> findParameterPlaces(std::string_view sql);

}  // namespace conferencia::db
