#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

// Makes a new folder of its own in the system's temporary folder, named prefix and a random
// part, and returns its path. Throws when none can be made.
inline std::filesystem::path MakeUniqueTempFolder(const std::string& prefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        std::error_code error;
        // create_directory answers false for a folder that was there already.
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error("cannot make a temporary folder for " + prefix);
}
