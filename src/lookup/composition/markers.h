#pragma once
// The two comment lines that delimit what the lookup dialogs generate: the
// filter lies between them, the ordering after the second. Both are complete
// SQL comments, so a statement carrying them runs unchanged.

#include <cstddef>
#include <optional>
#include <string_view>

#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

/// Index of the last line that contains `marker` anywhere in it (exact,
/// case-sensitive); nothing when no line does. Taking the last line keeps
/// marker texts inside the caller's own statement, which always stands before
/// the generated marker lines, from disturbing the rewrites.
std::optional<size_t> findMarker(const StatementLines &lines, std::string_view marker);

}  // namespace conferencia::lookup
