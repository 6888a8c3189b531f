#include "platform/kindle_content_places.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "known_folders.h"
#include "platform/book_folder_listing.h"
#include "platform/user_account.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kContentFolder[] = L"My Kindle Content";

void AddOnce(const fs::path& place, std::vector<fs::path>& places) {
    if (place.empty() || !place.is_absolute()) return;
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
}

}  // namespace

bool HoldsBookFolder(const fs::path& place,
                     const std::function<bool(const fs::path&)>& isBookFolderName) {
    std::error_code error;
    fs::directory_iterator entries(place, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code typeError;
        if (entries->is_directory(typeError) && isBookFolderName(entries->path().filename()))
            return true;
    }
    return false;
}

// On Windows the reading app keeps its books in the user's Documents folder, which OneDrive
// may have taken over: the OneDrive Documents folder first, then the plain one.
std::vector<fs::path> KindleContentPlaces(const fs::path& home, const std::string&) {
    std::vector<fs::path> places;
    if (home.is_absolute()) {
        AddOnce(home / L"OneDrive" / L"Documents" / kContentFolder, places);
        AddOnce(home / L"Documents" / kContentFolder, places);
    }
    return places;
}

std::vector<fs::path> KindleContentPlacesOfUser() {
    std::vector<fs::path> places;
    // OneDrive names its folder in the environment; the Documents folder may be redirected
    // into it or anywhere else, which the known folder follows.
    if (const wchar_t* oneDrive = _wgetenv(L"OneDrive"); oneDrive != nullptr && *oneDrive != 0)
        AddOnce(fs::path(oneDrive) / L"Documents" / kContentFolder, places);
    const fs::path documents = KnownFolder(FOLDERID_Documents);
    if (!documents.empty()) AddOnce(documents / kContentFolder, places);
    for (const fs::path& place : KindleContentPlaces(HomeFolder(), {})) AddOnce(place, places);
    return places;
}
