#pragma once
// Writes a file so that readers see either the old file or the complete new
// one, and an interrupted write leaves nothing behind.
//
// The content goes to an unnamed file (O_TMPFILE) in the target's folder,
// which gets a name only once complete: linked under the target's name
// when there is no file there, else linked under a hidden name and renamed
// over the target (an atomic replacement; the hidden name exists only
// between those two calls). Where the file system refuses unnamed files,
// a hidden named temporary beside the target is used instead; it is
// removed on failure, on destruction and on SIGINT, SIGTERM or SIGHUP, and
// one that a killed export left is removed by the next export into the same
// folder (stale_temporaries.h).
//
// A new file gets the usual permissions (0666 less the umask); a replaced
// file keeps its own. A read-only target is refused, not replaced. A
// symbolic link to a file is followed: the file it names is replaced and
// the link stays; a link to a file that does not exist yet creates it. A
// link in a loop is refused.

#include <filesystem>

namespace conferencia::spreadsheet {

class AtomicFile {
public:
    /// Which temporary file to write: the unnamed one where the file system
    /// allows it, or always a named one (what happens on file systems
    /// without unnamed files; tests of the clean-up use it).
    enum class Temporary { UnnamedWhenPossible, Named };

    /// Creates the empty temporary file beside `target`. Throws
    /// SpreadsheetError naming the target when the folder does not exist,
    /// is not a folder or is not writable, when the target is a folder, and
    /// when it is a read-only file.
    explicit AtomicFile(std::filesystem::path target, Temporary temporary = Temporary::UnnamedWhenPossible);
    /// Removes the temporary file unless commit() succeeded.
    ~AtomicFile();

    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    /// The file replaced: the target as given, or the file its link names.
    const std::filesystem::path &target() const { return target_; }
    /// Where the content is to be written; writers open it by this name
    /// (for an unnamed file, its /proc/self/fd entry).
    const std::filesystem::path &temporaryPath() const { return temporary_; }
    /// The temporary file, open for reading and writing; valid until commit
    /// or destruction. Writers may write through it instead of opening
    /// temporaryPath().
    int descriptor() const { return fd_; }
    /// True when the content goes to an unnamed file, which nothing can
    /// leave behind.
    bool isUnnamed() const { return unnamed_; }

    /// Flushes the temporary file to disk, gives it the target's permissions
    /// (or the usual ones for a new file) and puts it in place of the
    /// target. Throws SpreadsheetError; the temporary is then still removed
    /// by the destructor and the target is untouched.
    void commit();

private:
    void createNamed();
    void linkUnnamed();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool unnamed_ = false;
    int registrySlot_ = -1;
    bool committed_ = false;
};

}  // namespace conferencia::spreadsheet
