#pragma once
// Naming of the bound parameter that carries the typed word, so it never
// clashes with a parameter of the caller's statement.

#include <string>
#include <string_view>

namespace conferencia::lookup {

inline constexpr std::string_view kWordParameterBaseName = "pesquisa_palavra";

/// "pesquisa_palavra" when the statement names no parameter of that name;
/// otherwise "pesquisa_palavra_2", "_3" ... the first one free. Names are
/// compared without regard to letter case, as binding does; a name that only
/// appears inside a quoted text or a comment is not a parameter and does not
/// count.
std::string wordParameterName(std::string_view statementText);

}  // namespace conferencia::lookup
