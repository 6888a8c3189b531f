#pragma once

#include <filesystem>

// The folder that holds the running executable; the current folder when the system cannot
// tell.
std::filesystem::path ExecutableFolder();
