#pragma once
// A copy of the demo database with hand-made rows on both sides of every
// condition of the seven result statements, for companies 81 (the one
// searched), 82 (another), 83 (without a company record) in June 2002, far
// from the demo's own keys and dates. Keys: tab k's rows are 81k00..81k99
// (tab 5 by the outgoing invoice's number).

#include <string>

#include "fixture_rows.h"

namespace conferencia::testing {

inline constexpr double kSearched = 81;
inline constexpr double kOtherCompany81 = 82;
inline constexpr double kWithoutRecord = 83;
inline constexpr Day kJuneFirst{2002, 6, 1};
inline constexpr Day kJuneLast{2002, 6, 30};
inline constexpr Day kJuneBase{2002, 6, 20};

/// A copy of the demo database named `name` holding the rows.
std::string conditionFixtureDatabase(const std::string &name);

}  // namespace conferencia::testing
