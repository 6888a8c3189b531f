/*
 * Reads the shared ContentFolder and replaces it only after a successful search. The search gets
 * the name test that the book listing uses, so both agree on what a book folder is called.
 */
#include "scan/content_folder_choice.h"

#include <system_error>

#include "library/paths.h"
#include "library/text.h"
#include "platform/kindle_content_places.h"
#include "scan/content_scan.h"

bool ChooseContentFolderAtStart(bool settingsNamedFolder, const std::u16string& builtInDefault) {
    if (settingsNamedFolder) {
        if (ContentFolder != builtInDefault) return false;
        std::error_code error;
        // A check that fails with an error counts as a missing folder, and the search goes on.
        if (std::filesystem::is_directory(PathFromText(ContentFolder), error)) return false;
    }
    const std::filesystem::path found = FindKindleContentFolder(
        KindleContentPlacesOfUser(),
        [](const std::filesystem::path& name) { return IsBookFolderName(TextFromPath(name)); });
    if (found.empty()) return false;
    ContentFolder = TextFromPath(found);
    return true;
}
