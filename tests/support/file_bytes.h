#pragma once

// Byte-level helpers for tests and benchmarks that write or check the program's files.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "library/text.h"

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string Utf8(const std::u16string& text) {
    std::string bytes;
    WideToUtf8(text, bytes);
    return bytes;
}

// The bytes of text as UTF-16LE without byte-order mark, as the settings and shelf data
// files hold it.
inline std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}
