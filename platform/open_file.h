#pragma once

#include <filesystem>

#include "platform/shell_actions.h"

// Opens an existing local file with the program the system associates with it: on Linux
// through the desktop, or through Wine for a file inside a Wine prefix; on Windows through
// the shell.
OpenFileResult OpenWithAssociatedProgram(const std::filesystem::path& path);
