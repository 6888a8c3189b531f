/*
 * Lists a folder all or nothing: an error on opening it or partway through gives nullopt, never a
 * partial list.
 */
#include "platform/folder_listing.h"

#include <system_error>

namespace fs = std::filesystem;

std::optional<std::vector<FolderEntry>> ListFolder(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return std::nullopt;
    std::vector<FolderEntry> listed;
    // A failed increment turns the iterator into the end iterator, so only the error check after
    // the loop tells a failure from the real end.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code typeError;
        FolderEntry entry;
        entry.name = entries->path().filename();
        // This follows links while the next two checks do not: a link to a folder sets both folder
        // and link, a dangling one only link.
        entry.folder = entries->is_directory(typeError);
        entry.link = entries->is_symlink(typeError);
        entry.file = entries->symlink_status(typeError).type() == fs::file_type::regular;
        listed.push_back(std::move(entry));
    }
    if (error) return std::nullopt;
    return listed;
}
