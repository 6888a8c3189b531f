/*
 * Sends each creation-time query to the lookup a test installed, else to the system.
 */
#include "platform/folder_time.h"

#include <atomic>

namespace {

std::atomic<FolderTimeLookup> lookupForTesting{nullptr};

}  // namespace

std::optional<FolderTime> FolderCreationTime(const std::filesystem::path& path) {
    // Loaded once, so the null check and the call use the same pointer even if another thread
    // swaps it.
    const FolderTimeLookup lookup = lookupForTesting.load();
    return lookup ? lookup(path) : SystemFolderCreationTime(path);
}

void SetFolderTimeLookupForTesting(FolderTimeLookup lookup) { lookupForTesting.store(lookup); }
