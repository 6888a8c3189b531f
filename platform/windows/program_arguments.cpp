/*
 * Splits the process's command line by the system's own quoting rules and copies each part into a
 * UTF-16 string; a failed split gives nullopt.
 */
#include "platform/program_arguments.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cwchar>

std::optional<std::vector<std::u16string>> WideProgramArguments() {
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr) return std::nullopt;
    std::vector<std::u16string> arguments;
    for (int i = 0; i < count; ++i) {
        const wchar_t* argument = split[i];
        arguments.emplace_back(argument, argument + std::wcslen(argument));
    }
    // The array and its strings are one block, so this single call frees both, after the copies.
    LocalFree(split);
    return arguments;
}
