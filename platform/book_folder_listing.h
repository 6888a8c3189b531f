#pragma once

#include <filesystem>
#include <functional>

// True when place holds a folder (or a link to one) whose name isBookFolderName accepts; stops
// at the first. Each system lists folders its own quickest way.
bool HoldsBookFolder(const std::filesystem::path& place,
                     const std::function<bool(const std::filesystem::path& name)>& isBookFolderName);
