#include "platform/console_output.h"

#include <windows.h>

#include <string>

#include "wide_text.h"

namespace {

// A windowed program has no standard handles of its own when started from a console; it
// borrows the console of the program that started it, once, and writes to its screen.
HANDLE StandardHandle(DWORD which) {
    static const bool prepared = [] {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out != nullptr && out != INVALID_HANDLE_VALUE) return true;  // redirected or own
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
        const HANDLE screen =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (screen == INVALID_HANDLE_VALUE) return false;
        SetStdHandle(STD_OUTPUT_HANDLE, screen);
        const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        if (err == nullptr || err == INVALID_HANDLE_VALUE) SetStdHandle(STD_ERROR_HANDLE, screen);
        return true;
    }();
    return prepared ? GetStdHandle(which) : nullptr;
}

void Write(DWORD which, std::string_view utf8) {
    const HANDLE handle = StandardHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || utf8.empty()) return;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 whatever its code page.
        const std::wstring wide = WideFromUtf8(std::string(utf8).c_str());
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // A file or a pipe gets the UTF-8 bytes.
    DWORD written = 0;
    WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void WriteToStandardOutput(std::string_view utf8) { Write(STD_OUTPUT_HANDLE, utf8); }

void WriteToStandardError(std::string_view utf8) { Write(STD_ERROR_HANDLE, utf8); }
