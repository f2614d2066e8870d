#pragma once
// The name under which the one shared connection is registered; every
// statement of the system names it (letter case does not matter).

namespace conferencia::data {

inline constexpr const char *kSharedConnectionName = "Data_Base";

}  // namespace conferencia::data
