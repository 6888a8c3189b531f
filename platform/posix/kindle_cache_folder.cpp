#include "platform/kindle_cache_folder.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The user folder <prefix>/drive_c/users/<user> that holds path (or is it), taken from the
// path's own names: the innermost one when a prefix lies inside another. Empty when none.
fs::path UserFolderHolding(const fs::path& path) {
    const std::vector<fs::path> names(path.begin(), path.end());
    for (std::size_t at = names.size(); at >= 3; --at) {
        const std::size_t driveAt = at - 3;
        if (names[driveAt] != "drive_c" || names[driveAt + 1] != "users") continue;
        if (names[at - 1].empty()) continue;
        fs::path user;
        for (std::size_t i = 0; i < at; ++i) user /= names[i];
        return user;
    }
    return {};
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

fs::path KindleCacheFolderFor(const fs::path& contentFolder) {
    std::error_code error;
    const fs::path absolute = fs::absolute(contentFolder, error).lexically_normal();
    if (error) return {};
    const fs::path user = UserFolderHolding(absolute);
    if (user.empty()) return {};
    const fs::path current = user / "AppData" / "Local" / "Amazon" / "Kindle" / "Cache";
    const fs::path older =
        user / "Local Settings" / "Application Data" / "Amazon" / "Kindle" / "Cache";
    // Where neither is there yet, the place a reading app of today makes it.
    if (!IsFolder(current) && IsFolder(older)) return older;
    return current;
}
