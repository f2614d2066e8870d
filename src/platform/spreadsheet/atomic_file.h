#pragma once
// Writes a file so that readers see either the old file or the complete new
// one: the content goes to a temporary file in the target's folder, which a
// rename puts over the target once everything is written.

#include <filesystem>

namespace conferencia::spreadsheet {

class AtomicFile {
public:
    /// Creates an empty temporary file with a unique name beside `target`.
    /// Throws SpreadsheetError naming the target when the folder does not
    /// exist, is not a folder or is not writable.
    explicit AtomicFile(std::filesystem::path target);
    /// Removes the temporary file unless commit() succeeded.
    ~AtomicFile();

    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    const std::filesystem::path &target() const { return target_; }
    /// Where the content is to be written; writers open it by this name.
    const std::filesystem::path &temporaryPath() const { return temporary_; }

    /// Flushes the temporary file to disk, gives it the target's permissions
    /// (or the usual ones for a new file) and renames it over the target.
    /// Throws SpreadsheetError; the temporary is then still removed by the
    /// destructor and the target is untouched.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};

}  // namespace conferencia::spreadsheet
