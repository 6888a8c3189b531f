#pragma once

#include <filesystem>

// The reading app's cache folder (its catalogue of the account's books and their covers) of
// the user whose content folder contentFolder is; an empty path when there is none.
//
// On Windows it is the user's local application data + Amazon\Kindle\Cache, wherever the
// content folder lies (OneDrive takes Documents, never the local application data). Under
// Wine it is in the prefix and user whose drive_c/users/<user>/ holds contentFolder, at any
// depth: AppData/Local/Amazon/Kindle/Cache, else the older Local Settings/Application Data/
// Amazon/Kindle/Cache when only that one is a folder; a content folder in no prefix has none.
// Reads no file; the folder need not exist.
std::filesystem::path KindleCacheFolderFor(const std::filesystem::path& contentFolder);
