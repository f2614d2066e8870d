#pragma once

#include <string>

namespace conferencia::shell {

/// The folder of the running process's executable (from /proc/self/exe);
/// the current folder when that cannot be read.
std::string executableFolder();

}  // namespace conferencia::shell
