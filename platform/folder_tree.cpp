#include "platform/folder_tree.h"

#include <system_error>
#include <vector>

#include "platform/os_files.h"

namespace fs = std::filesystem;

bool RemoveFolderTree(const fs::path& folder) {
    std::error_code error;
    // A link is taken away as it is (the link, not its target).
    if (os_files::IsLink(folder) || !fs::is_directory(folder, error)) {
        fs::remove(folder, error);
        return !error;
    }
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    bool ok = !error;
    for (const fs::path& entry : entries) ok = RemoveFolderTree(entry) && ok;
    fs::remove(folder, error);
    return ok && !error;
}
