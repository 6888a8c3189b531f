#include "platform/program_folders.h"

#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "platform/program_location.h"
#include "platform/user_account.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kProgramName[] = L"tomeshel";

// The setup program puts this file beside the executable; a portable folder has none.
constexpr wchar_t kInstalledMarker[] = L"installed.txt";

bool IsInstalledLayout(const fs::path& executableFolder) {
    std::error_code error;
    return fs::is_regular_file(executableFolder / kInstalledMarker, error);
}

// The user's local application data: %LOCALAPPDATA% when it is an absolute path, else
// AppData\Local in the profile.
fs::path UserDataHome(const std::string& localAppData, const fs::path& home) {
    const fs::path fromEnvironment(std::u8string(localAppData.begin(), localAppData.end()));
    if (fromEnvironment.is_absolute()) return fromEnvironment;
    if (home.is_absolute()) return home / L"AppData" / L"Local";
    return {};
}

bool MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

std::string Utf8Environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr) return {};
    const std::u8string utf8 = fs::path(value).u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

// Installed: the files go to %LOCALAPPDATA%\tomeshel (which only the user can reach), the
// images ship beside the executable. Portable: everything beside the executable.
ProgramFolders DecideProgramFolders(const fs::path& executableFolder,
                                    const std::string& localAppData, const fs::path& home) {
    if (!IsInstalledLayout(executableFolder)) return {executableFolder, executableFolder, false};
    ProgramFolders folders;
    folders.installed = true;
    folders.shipped = executableFolder;
    const fs::path dataHome = UserDataHome(localAppData, home);
    if (!dataHome.empty()) folders.writable = dataHome / kProgramName;
    return folders;
}

ProgramFolders LocateProgramFolders() {
    return DecideProgramFolders(ExecutableFolder(), Utf8Environment(L"LOCALAPPDATA"), HomeFolder());
}

bool PrepareWritableFolder(const ProgramFolders& folders) {
    if (!folders.installed) return true;  // the portable folder brings its own
    if (folders.writable.empty()) return false;
    return MakeFolder(folders.writable / L"data") && MakeFolder(folders.writable / L"thumb");
}
