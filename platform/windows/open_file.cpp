#include "platform/open_file.h"

// windows.h first: shellapi.h builds on it.
#include <windows.h>

#include <shellapi.h>

OpenFileResult OpenWithAssociatedProgram(const std::filesystem::path& path) {
    // The shell starts the program registered for the file (the reading app for its books);
    // the path is one argument of its own, read by no command line.
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32 ? OpenFileResult::Opened
                                                  : OpenFileResult::NotStarted;
}
