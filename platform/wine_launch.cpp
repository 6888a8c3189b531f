#include "platform/wine_launch.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::u16string> WinePrefixOf(const std::u16string& file) {
    std::error_code error;
    const fs::path path = fs::absolute(fs::path(file), error).lexically_normal();
    if (error) return std::nullopt;
    for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder / "drive_c", error)) return folder.u16string();
        if (folder == folder.root_path()) break;
    }
    return std::nullopt;
}

std::optional<WineLaunch> WineLaunchFor(const std::u16string& file) {
    std::optional<std::u16string> prefix = WinePrefixOf(file);
    if (!prefix) return std::nullopt;
    return WineLaunch{u"wine", {u"start", u"/unix", file}, std::move(*prefix)};
}
