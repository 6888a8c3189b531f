#include "fetch/fetched_data_removal.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "fetch/book_data_file.h"
#include "fetch/book_id.h"
#include "fetch/kept_comment.h"
#include "library/book_folders_lock.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/folder_listing.h"
#include "platform/shell_actions.h"

namespace {

namespace fs = std::filesystem;

// The book folders of the data folder: real folders (not links) whose names are book IDs.
std::optional<std::vector<BookId>> ListBookFolders() {
    const fs::path dataFolder = PathFromText(DataFolder());
    const std::optional<std::vector<FolderEntry>> entries = ListFolder(dataFolder);
    if (!entries) return std::nullopt;
    std::vector<BookId> folders;
    for (const FolderEntry& entry : *entries) {
        if (!entry.folder || entry.link) continue;
        if (std::optional<BookId> id = BookId::From(TextFromPath(entry.name))) {
            // A name the program text cannot hold exactly would lead to another folder.
            if (PathFromText(id->Folder()) == dataFolder / entry.name) folders.push_back(*id);
        }
    }
    return folders;
}

// Keeps the comment of the book's data file; false when it has one that could not be kept.
bool KeepCommentOf(const BookId& id) {
    BookRecord stored;
    stored.ID = id.Text();
    if (!ReadBookDataFileIfPresent(stored) || stored.comment.empty()) return true;
    return KeepComment(id, stored.comment);
}

}  // namespace

FetchedDataRemoval DeleteFetchedData(ShellActions& shell) {
    FetchedDataRemoval removal;
    const std::optional<std::vector<BookId>> folders = ListBookFolders();
    if (!folders) return removal;
    removal.listed = true;
    const std::unique_lock bookFolders = LockBookFolders();  // the start-up sweep lists none
    for (const BookId& id : *folders) {
        const bool removed = KeepCommentOf(id) && shell.DeleteFolderTree(PathFromText(id.Folder()));
        if (removed || !BookDataFileExists(id.Text())) continue;
        // The book stays as it was, its comment in its data file: a kept copy would come
        // back over a comment edited away before the book's next fetch.
        KeepComment(id, u"");
        removal.kept.push_back(id);
    }
    return removal;
}
