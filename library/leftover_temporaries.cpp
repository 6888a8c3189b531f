#include "library/leftover_temporaries.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "library/book_folders_lock.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/folder_listing.h"
#include "platform/os_files.h"

void RemoveLeftoverTemporaries(const std::u16string& programFolder) {
    const std::filesystem::path program = PathFromText(programFolder);
    RemoveStaleSaveTemporaries(program);
    const std::filesystem::path data = program / "data";
    // A folder of its own, not one reached through a link; listed once it is known to be so.
    if (os_files::IsLink(data)) return;
    const std::optional<std::vector<FolderEntry>> books = ListFolder(data);
    if (!books) return;
    RemoveStaleSaveTemporaries(data);
    for (const FolderEntry& book : *books) {
        // One folder at a time: a restart waits for one folder's sweep at most.
        const std::unique_lock bookFolders = LockBookFolders();
        const std::filesystem::path folder = data / book.name;
        if (book.folder && !book.link && !os_files::IsLink(folder))
            RemoveStaleSaveTemporaries(folder);
    }
}
