#pragma once

#include <string>

#include "fetch/start_index.h"

// Helpers for the program's checksummed binary files (the start-up index, the kept notes).

// The bytes with their checksum made good again after a change, as a hostile writer would.
inline std::string Resealed(const std::string& bytes) {
    return SealedWithChecksum(bytes.substr(0, bytes.size() - 8));
}

// A text's bytes as the files hold it: UTF-16 units, low byte first.
inline std::string Units(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}
