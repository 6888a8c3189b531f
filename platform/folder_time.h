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
