#pragma once

#include <optional>
#include <string>
#include <vector>

// How a file inside a Wine prefix is opened with the Windows program that prefix associates
// with it: `wine start /unix <file>`, with WINEPREFIX naming the prefix.
struct WineLaunch {
    std::u16string program;               // "wine"
    std::vector<std::u16string> arguments;  // "start", "/unix", the file
    std::u16string prefix;                // the value of WINEPREFIX
};

// The Wine prefix a file lies in: the nearest folder above it that holds "drive_c".
std::optional<std::u16string> WinePrefixOf(const std::u16string& file);

// The launch for a file inside a Wine prefix; none for a file outside every prefix.
std::optional<WineLaunch> WineLaunchFor(const std::u16string& file);
