#pragma once

#include <filesystem>

// Removes folder with everything in it. A symbolic link or junction met inside is removed
// itself, never followed, so nothing outside folder is touched. False when something could
// not be removed.
bool RemoveFolderTree(const std::filesystem::path& folder);
