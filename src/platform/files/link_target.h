#pragma once
// Writing through a symbolic link, as desktop programs save through one:
// the file a link names is the one written, in its own folder, and the
// link stays; a dangling link names the file to make. Header-only.

#include <filesystem>
#include <optional>

namespace conferencia::files {

/// The file `path` stands for once its links are followed one by one (up
/// to the system's own limit of 40), whether that file exists or not; a
/// path that is no link comes back as given; nullopt for a loop of links.
inline std::optional<std::filesystem::path> linkTarget(const std::filesystem::path &path) {
    std::error_code ec;
    std::filesystem::path target = path;
    int depth = 0;
    for (; std::filesystem::is_symlink(target, ec); ++depth) {
        if (depth == 40) return std::nullopt;
        const std::filesystem::path pointed = std::filesystem::read_symlink(target, ec);
        if (ec) return path;
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        target = pointed.is_absolute() ? pointed : folder / pointed;
    }
    if (depth == 0) return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    return ec ? target : resolved;
}

}  // namespace conferencia::files
