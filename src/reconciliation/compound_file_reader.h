#pragma once
// Reads one stream of an OLE compound file (the container of an XLS
// workbook) held in memory. Every sector chain is followed with bounds and
// loop checks; a damaged container is a TableFileError.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::reconciliation {

/// The contents of the stream named `name` (compared without regard to
/// ASCII case) in the root storage; std::nullopt when there is none.
std::optional<std::string> readCompoundStream(std::string_view file, std::string_view name);

}  // namespace conferencia::reconciliation
