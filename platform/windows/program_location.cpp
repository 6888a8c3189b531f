/*
 * Finds the folder of the running executable, and falls back to the current folder when the system
 * gives no name or the name has no parent.
 */
#include "platform/program_location.h"

#include <windows.h>

#include <system_error>
#include <vector>

std::filesystem::path ExecutableFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) break;
        // A length equal to the buffer's means a cut name: 260 in a buffer of 260 tries again with
        // 520.
        if (length < name.size()) {
            const std::filesystem::path executable(std::wstring(name.data(), length));
            if (executable.has_parent_path()) return executable.parent_path();
            break;
        }
        name.resize(name.size() * 2);  // cut short: the name is longer than the buffer
    }
    std::error_code error;
    return std::filesystem::current_path(error);
}
