/*
 * Gives the current account's login name and folders. UserNameW asks the system for the name,
 * which LoginName converts to UTF-8 and the Kindle path takes in as a folder name.
 */
#include "platform/user_account.h"

#include <windows.h>
#include <lmcons.h>
#include <shlobj.h>

#include <cstdlib>

#include "known_folders.h"
#include "wide_text.h"

namespace {

std::wstring UserNameW() {
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size) || size == 0) return {};
    // On success size counts the terminating null: a five-letter name gives 6, and 5 characters
    // are kept.
    return std::wstring(name, size - 1);
}

}  // namespace

std::string LoginName() { return Utf8FromWide(UserNameW().c_str()); }

std::filesystem::path HomeFolder() {
    // USERPROFILE first, as HOME on Linux, so that a changed profile folder is followed.
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile != nullptr && *profile != 0)
        return std::filesystem::path(profile);
    // Reached when USERPROFILE is unset or empty.
    return KnownFolder(FOLDERID_Profile);
}

std::filesystem::path DefaultKindleContentFolder() {
    return std::filesystem::path(L"C:\\Users\\" + UserNameW() +
                                 L"\\OneDrive\\Documents\\My Kindle Content");
}
