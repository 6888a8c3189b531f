#include "library/leftover_temporaries.h"

#include <filesystem>
#include <system_error>

#include "library/book_folders_lock.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/os_files.h"

namespace {

// A folder of its own, not one reached through a link.
bool IsRealFolder(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return !entry.is_symlink(error) && !os_files::IsLink(entry.path()) && entry.is_directory(error);
}

}  // namespace

void RemoveLeftoverTemporaries(const std::u16string& programFolder) {
    const std::filesystem::path program = PathFromText(programFolder);
    RemoveStaleSaveTemporaries(program);
    const std::filesystem::path data = program / "data";
    std::error_code error;
    if (!IsRealFolder(std::filesystem::directory_entry(data, error)) || error) return;
    RemoveStaleSaveTemporaries(data);
    // Stepped with an error code: a folder that goes away meanwhile ends the walk, no more.
    for (std::filesystem::directory_iterator book(data, error);
         !error && book != std::filesystem::directory_iterator(); book.increment(error)) {
        // One folder at a time: a restart waits for one listing at most.
        const std::unique_lock bookFolders = LockBookFolders();
        if (IsRealFolder(*book)) RemoveStaleSaveTemporaries(book->path());
    }
}
