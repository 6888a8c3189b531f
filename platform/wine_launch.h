#pragma once

#include <filesystem>
#include <optional>

// How a file inside a Wine prefix is opened with the Windows program that prefix associates
// with it: `wine start /unix <file>`, with WINEPREFIX naming the prefix.
struct WineLaunch {
    std::filesystem::path file;    // the file to open, absolute
    std::filesystem::path prefix;  // the value of WINEPREFIX
};

// The Wine prefix a file lies in: the nearest folder above it that holds "drive_c".
std::optional<std::filesystem::path> WinePrefixOf(const std::filesystem::path& file);

// The launch for a file inside a Wine prefix; none for a file outside every prefix.
std::optional<WineLaunch> WineLaunchFor(const std::filesystem::path& file);
