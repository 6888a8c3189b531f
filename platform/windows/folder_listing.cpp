/*
 * Lists a folder in one pass of the system's search, marking entries as folder, link or plain file
 * from the data the search returns. The result is all or nothing: a search that cannot start or
 * breaks off midway gives nullopt.
 */
#include "platform/folder_listing.h"

#include <windows.h>

#include <string_view>

#include "platform/reparse_tag.h"
#include "system_path.h"

std::optional<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(SystemPath(folder / L"*").c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<FolderEntry> listed;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        FolderEntry entry;
        entry.name = std::wstring(name);
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The entry's reparse tag comes with it: no second look at the disk.
        entry.link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                     IsLinkReparseTag(found.dwReserved0);
        // A junction has both folder and link set; a symbolic link to a file has link alone.
        entry.file = !entry.folder && !entry.link;
        listed.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    // Read before FindClose, which may overwrite the last error.
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    if (!complete) return std::nullopt;
    return listed;
}
