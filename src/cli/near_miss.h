#pragma once
// The word a user most likely meant when they typed one that is not known:
// "--balancet" for "--balancete", "exporta" for "exportar".

#include <optional>
#include <string>
#include <vector>

namespace conferencia::cli {

/// Edits (a letter added, removed, changed, or two neighbours swapped) that
/// turn `a` into `b`.
std::size_t editDistance(const std::string &a, const std::string &b);

/// The word of `known` nearest to `typed`, when it is near enough to be a
/// slip of the fingers (one edit in a short word, two in a longer one); the
/// first of equally near words. Nothing for words of fewer than three letters.
std::optional<std::string> nearestWord(const std::string &typed, const std::vector<std::string> &known);

}  // namespace conferencia::cli
