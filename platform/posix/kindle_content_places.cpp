#include "platform/kindle_content_places.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/book_folder_listing.h"
#include "platform/user_account.h"

namespace fs = std::filesystem;

namespace {

// Calls visit(name) for each entry of folder that is a folder (or a link to one) until it
// returns true; false when folder cannot be listed or no call returned true. The type comes
// with the listing, so only links and file systems that do not tell cost a look-up.
template <typename Visit>
bool ForEachSubFolder(const fs::path& folder, Visit visit) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return false;
    bool stopped = false;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(::dirfd(listing), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder && visit(name)) {
            stopped = true;
            break;
        }
    }
    ::closedir(listing);
    return stopped;
}

// The sub-folders of folder, in name order; none when it cannot be listed.
std::vector<fs::path> SubFolders(const fs::path& folder) {
    std::vector<fs::path> found;
    ForEachSubFolder(folder, [&](const char* name) {
        found.push_back(folder / name);
        return false;
    });
    std::sort(found.begin(), found.end());
    return found;
}

void AddPrefix(const fs::path& prefix, std::vector<fs::path>& places) {
    for (const fs::path& user : SubFolders(prefix / "drive_c" / "users")) {
        places.push_back(user / "Documents" / "My Kindle Content");
        places.push_back(user / "OneDrive" / "Documents" / "My Kindle Content");
    }
}

void AddPrefixesIn(const fs::path& folder, std::vector<fs::path>& places) {
    for (const fs::path& prefix : SubFolders(folder)) AddPrefix(prefix, places);
}

}  // namespace

bool HoldsBookFolder(const fs::path& place,
                     const std::function<bool(const fs::path&)>& isBookFolderName) {
    return ForEachSubFolder(place, [&](const char* name) { return isBookFolderName(name); });
}

std::vector<fs::path> KindleContentPlaces(const fs::path& home, const std::string& winePrefix) {
    std::vector<fs::path> places;
    const fs::path prefix(winePrefix);
    if (prefix.is_absolute()) AddPrefix(prefix, places);
    if (home.is_absolute()) {
        AddPrefix(home / ".wine", places);
        AddPrefixesIn(home / ".local" / "share" / "bottles" / "bottles", places);
        AddPrefixesIn(home / "Games", places);
        AddPrefixesIn(home / ".PlayOnLinux" / "wineprefix", places);
        places.push_back(home / "Documents" / "My Kindle Content");
    }
    return places;
}

std::vector<fs::path> KindleContentPlacesOfUser() {
    const char* winePrefix = std::getenv("WINEPREFIX");
    return KindleContentPlaces(HomeFolder(), winePrefix ? winePrefix : "");
}
