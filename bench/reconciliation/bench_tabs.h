#pragma once
// The search run's seven statements, the rows kept as the window keeps
// them: what the summary's benchmarks build on.

#include <array>
#include <memory>

#include "consultation/consultation_tabs.h"
#include "platform/db/query.h"

namespace conferencia::bench {

using Tabs = std::array<std::unique_ptr<db::Query>, consultation::kTabCount>;

Tabs searchTabs(const consultation::SearchInputs &inputs);

}  // namespace conferencia::bench
