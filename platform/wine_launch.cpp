/*
 * Finds the Wine prefix of a file by walking up from its folder, and pairs that prefix with the
 * file's absolute path for the launch.
 */
#include "platform/wine_launch.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path AbsolutePath(const fs::path& file) {
    std::error_code error;
    const fs::path path = fs::absolute(file, error).lexically_normal();
    // An empty path has no parent to walk, so a failure here ends as "no prefix".
    return error ? fs::path() : path;
}

}  // namespace

std::optional<fs::path> WinePrefixOf(const fs::path& file) {
    const fs::path path = AbsolutePath(file);
    std::error_code error;
    for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder / "drive_c", error)) return folder;
        // The root is its own parent: without this stop, after the root itself was checked, the
        // loop would not end.
        if (folder == folder.root_path()) break;
    }
    return std::nullopt;
}

std::optional<WineLaunch> WineLaunchFor(const fs::path& file) {
    std::optional<fs::path> prefix = WinePrefixOf(file);
    if (!prefix) return std::nullopt;
    return WineLaunch{AbsolutePath(file), std::move(*prefix)};
}
