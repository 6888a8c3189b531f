#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// When a file or folder came to be, in seconds since 1970-01-01 00:00:00 UTC.
struct FolderTime {
    std::int64_t seconds = 0;
    bool isBirthTime =
        false;  // false: the file system keeps no birth time, this is the last change
};

// The birth time of the entry at path itself (a symbolic link is not followed), or its
// modification time where the file system has no birth time; nothing when the entry cannot
// be looked up.
std::optional<FolderTime> FolderCreationTime(const std::filesystem::path& path);

// The system's answer, which FolderCreationTime gives unless a test put in a lookup of its own.
std::optional<FolderTime> SystemFolderCreationTime(const std::filesystem::path& path);

// Tests put in a lookup of their own, for example one that answers as a file system without
// birth times would; nullptr restores the system's.
using FolderTimeLookup = std::optional<FolderTime> (*)(const std::filesystem::path& path);
void SetFolderTimeLookupForTesting(FolderTimeLookup lookup);
