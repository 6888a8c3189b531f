#include "platform/open_file.h"

#include <windows.h>
#include <shellapi.h>

OpenFileResult OpenWithAssociatedProgram(const std::u16string& path) {
    // The shell starts the program registered for the file (the reading app for its books);
    // the path is one argument of its own, read by no command line.
    const std::wstring file(path.begin(), path.end());
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32 ? OpenFileResult::Opened
                                                  : OpenFileResult::NotStarted;
}
