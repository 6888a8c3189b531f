/*
 * Asks the shell for a known folder's path and copies it before freeing the shell's buffer.
 */
#include "known_folders.h"

#include <windows.h>
#include <shlobj.h>

std::filesystem::path KnownFolder(const GUID& id) {
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}
