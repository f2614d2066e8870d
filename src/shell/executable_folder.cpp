/*
 * Resolves the Linux link /proc/self/exe; the error_code overload makes a failed read select the
 * fallback instead of throwing.
 */
#include "shell/executable_folder.h"

#include <filesystem>

namespace conferencia::shell {

std::string executableFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path().string() : exe.parent_path().string();
}

}  // namespace conferencia::shell
