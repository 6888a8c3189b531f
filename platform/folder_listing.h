#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// One entry of a folder as the listing saw it.
struct FolderEntry {
    std::filesystem::path name;  // the name alone
    bool folder = false;         // a folder, or a link to one
    bool link = false;           // a symbolic link (or, on Windows, a junction) itself
    bool file = false;           // a regular file itself, not a link to one
};

// The entries of folder, without "." and ".."; nullopt when it cannot be listed. Each system
// lists its own way, at any depth of the folder (the C library's listing on Windows stops at
// 260 characters).
std::optional<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder);
