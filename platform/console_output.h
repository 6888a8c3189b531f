#pragma once

#include <string_view>

// Writes the program's answers to --help and --version (UTF-8 text) where the user started it
// from: the standard output or error, a file or pipe they are redirected to, or, for a
// Windows program started from a console without its own, that console.
void WriteToStandardOutput(std::string_view utf8);
void WriteToStandardError(std::string_view utf8);
