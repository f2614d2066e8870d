#pragma once
// Named temporary files of exports, and the clean-up of those a killed
// export left behind (SIGKILL, a power cut: no handler runs).
//
// A named temporary is ".NAME.tmp-HOST-PID-XXXXXX": the machine and the
// process that write it, and six random letters. Its writer holds an
// exclusive flock on it while it exists, so a later export into the same
// folder removes those of this machine that nobody holds any more. Files of
// other machines (a shared folder) are never touched: their locks may not
// reach us. Where the file system takes no locks, a file is removed only
// when its process no longer exists.

#include <filesystem>
#include <string>

namespace conferencia::spreadsheet {

/// The start of a temporary's name beside `target`, up to the random
/// letters: "FOLDER/.NAME.tmp-HOST-PID-". Long names are cut so that the
/// whole name stays within the file system's limit.
std::string temporaryPrefix(const std::filesystem::path &target);

/// Takes the writer's lock on a temporary just created; false when the
/// file system takes no locks (the file is then protected by its process
/// number alone).
bool lockTemporary(int fd);

/// Removes the temporaries of this machine in `folder` whose writer is
/// gone; errors are ignored (a file that cannot be removed stays).
void removeStaleTemporaries(const std::filesystem::path &folder);

}  // namespace conferencia::spreadsheet
