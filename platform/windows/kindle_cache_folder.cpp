#include "platform/kindle_cache_folder.h"

#include <shlobj.h>
#include <windows.h>

#include "known_folders.h"

// The reading app keeps one cache for the user, in the local application data, which is never
// moved to OneDrive: the content folder does not say where it is.
std::filesystem::path KindleCacheFolderFor(const std::filesystem::path&) {
    const std::filesystem::path local = KnownFolder(FOLDERID_LocalAppData);
    if (local.empty()) return {};
    return local / L"Amazon" / L"Kindle" / L"Cache";
}
