#include "platform/program_folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "platform/program_location.h"
#include "platform/user_account.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgramName[] = "tomeshel";

bool IsInstalledLayout(const fs::path& executableFolder) {
    std::error_code error;
    return executableFolder.filename() == "bin" &&
           fs::is_directory(executableFolder.parent_path() / "share" / kProgramName, error);
}

// The user's data folder by the XDG rules: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share.
fs::path UserDataHome(const std::string& xdgDataHome, const fs::path& home) {
    const fs::path fromEnvironment(xdgDataHome);
    if (fromEnvironment.is_absolute()) return fromEnvironment;
    if (home.is_absolute()) return home / ".local" / "share";
    return {};
}

// Creates folder (and missing parents) with user-only rights for what this call creates.
bool MakePrivateFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !fs::is_directory(folder.parent_path(), error)) {
        // Parents such as ~/.local/share are ordinary folders of the user's.
        fs::create_directories(folder.parent_path(), error);
    }
    if (::mkdir(folder.c_str(), S_IRWXU) == 0) return true;
    return fs::is_directory(folder, error);  // made meanwhile by another copy
}

}  // namespace

ProgramFolders DecideProgramFolders(const fs::path& executableFolder,
                                    const std::string& xdgDataHome, const fs::path& home) {
    if (!IsInstalledLayout(executableFolder)) return {executableFolder, executableFolder, false};
    ProgramFolders folders;
    folders.installed = true;
    folders.shipped = executableFolder.parent_path() / "share" / kProgramName;
    const fs::path dataHome = UserDataHome(xdgDataHome, home);
    if (!dataHome.empty()) folders.writable = dataHome / kProgramName;
    return folders;
}

ProgramFolders LocateProgramFolders() {
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    return DecideProgramFolders(ExecutableFolder(), xdgDataHome ? xdgDataHome : "", HomeFolder());
}

bool PrepareWritableFolder(const ProgramFolders& folders) {
    if (!folders.installed) return true;  // the build or the portable folder brings its own
    if (folders.writable.empty() || !MakePrivateFolder(folders.writable)) return false;
    return MakePrivateFolder(folders.writable / "data") &&
           MakePrivateFolder(folders.writable / "thumb");
}
