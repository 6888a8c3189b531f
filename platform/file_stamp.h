#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// A regular file's size and last modification time, the time as fine as the system keeps it
// (nanoseconds on Linux, 100-nanosecond steps on Windows): two versions of a file of the same
// size written within one second tell apart.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t time = 0;  // nanoseconds since 1970-01-01 00:00:00 UTC
};

// The stamp of the regular file at path (a link is followed); nothing when there is no
// regular file there or it cannot be looked up.
std::optional<FileStamp> FileStampOf(const std::filesystem::path& path);

// When the folder at path last changed (an entry made, removed or renamed), in nanoseconds
// since 1970 as fine as the system keeps it; nothing when there is no folder there.
std::optional<std::int64_t> FolderChangeTime(const std::filesystem::path& path);
