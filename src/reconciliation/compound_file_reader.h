#pragma once
// Reads the streams of an OLE compound file (the container of an XLS
// workbook, and of an XLSX with a password) held in memory. Every sector
// chain is followed with bounds checks and visits each sector at most once,
// so no walk goes past the file's own size; every buffer is charged to the
// import's budget first. A damaged container is a TableFileError.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reconciliation/import_budget.h"

namespace conferencia::reconciliation {

/// True when `file` starts with a compound file's signature.
bool isCompoundFile(std::string_view file);

class CompoundFile {
public:
    CompoundFile(std::string_view file, ImportBudget &budget);

    /// The contents of the stream named `name` (compared without regard to
    /// ASCII case) in the root storage; std::nullopt when there is none.
    std::optional<std::string> stream(std::string_view name) const;
    bool hasStream(std::string_view name) const;

private:
    size_t sectorCount() const;
    std::string_view sector(uint32_t index) const;
    std::string chain(uint32_t start, const std::vector<uint32_t> &table) const;
    std::string miniChain(uint32_t start) const;
    std::optional<size_t> entryOf(std::string_view name) const;

    std::string_view file_;
    ImportBudget &budget_;
    size_t sectorSize_ = 512;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::string directory_;
    std::vector<uint32_t> miniFat_;
    std::string miniStream_;
};

/// One stream of the compound file in `file`, as CompoundFile::stream.
std::optional<std::string> readCompoundStream(std::string_view file, std::string_view name, ImportBudget &budget);

}  // namespace conferencia::reconciliation
