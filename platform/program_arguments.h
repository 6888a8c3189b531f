#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's arguments as the system keeps them in wide text, the program name first. On
// Windows main's argv holds them in the ANSI code page, which turns what it cannot show (such
// as Japanese on a Western system) into question marks; they are read again from the
// process's own command line. Other systems hand main the arguments as they are: nothing.
std::optional<std::vector<std::u16string>> WideProgramArguments();
