#pragma once

#include <filesystem>
#include <string>

// path as the system's wide calls take it at any length (see platform/long_path.h).
std::wstring SystemPath(const std::filesystem::path& path);
