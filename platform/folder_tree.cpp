/*
 * Deletes a tree depth first: entries go before the folder that holds them, since RemoveEntry
 * takes only empty folders.
 */
#include "platform/folder_tree.h"

#include <optional>
#include <system_error>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/os_files.h"

namespace fs = std::filesystem;

bool RemoveFolderTree(const fs::path& folder) {
    std::error_code error;
    // A link is taken away as it is (the link, not its target).
    if (os_files::IsLink(folder) || !fs::is_directory(folder, error))
        return os_files::RemoveEntry(folder);
    const std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
    bool ok = entries.has_value();
    if (entries) {
        // The recursive call stands before "&& ok", so one failed entry does not keep its siblings
        // from being removed.
        for (const FolderEntry& entry : *entries) ok = RemoveFolderTree(folder / entry.name) && ok;
    }
    return os_files::RemoveEntry(folder) && ok;
}
