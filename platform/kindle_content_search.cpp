/*
 * Picks the content folder in one pass, a book folder outweighing list order: if the first place
 * exists without one and the second holds one, the second is returned.
 */
#include <system_error>

#include "platform/book_folder_listing.h"
#include "platform/kindle_content_places.h"

namespace fs = std::filesystem;

fs::path FindKindleContentFolder(const std::vector<fs::path>& places,
                                 const std::function<bool(const fs::path&)>& isBookFolderName) {
    fs::path firstExisting;
    for (const fs::path& place : places) {
        std::error_code error;
        if (!fs::is_directory(place, error)) continue;
        if (HoldsBookFolder(place, isBookFolderName)) return place;
        // Later existing places do not replace this fallback.
        if (firstExisting.empty()) firstExisting = place;
    }
    return firstExisting;
}
