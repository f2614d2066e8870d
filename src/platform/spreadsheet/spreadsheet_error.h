#pragma once
// The error of the spreadsheet writers.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace conferencia::spreadsheet {

/// A workbook could not be written (or the export was cancelled). what()
/// names the target path; the existing target, if any, is left as it was.
class SpreadsheetError : public std::runtime_error {
public:
    SpreadsheetError(const std::filesystem::path &target, const std::string &reason, bool cancelled = false);

    const std::filesystem::path &target() const { return target_; }
    /// The reason alone, without the path.
    const std::string &reason() const { return reason_; }
    bool cancelled() const { return cancelled_; }

private:
    std::filesystem::path target_;
    std::string reason_;
    bool cancelled_;
};

/// The reason of a failed system call in the user's words ("não há espaço
/// no disco", "sem permissão de gravação" ...).
std::string describeSystemError(int error);

}  // namespace conferencia::spreadsheet
