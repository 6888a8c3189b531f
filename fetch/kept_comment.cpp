/*
 * Holds a book's comment in a file of its own until a data file has it. TakeKeptComments only
 * copies kept comments into records, while the two writers remove the kept file, and only after
 * WriteBookDataFile has succeeded, so a failed write loses nothing. Text from a record becomes
 * part of a path only after BookId::From accepts it.
 */
#include "fetch/kept_comment.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/folder_listing.h"

namespace {

const char16_t kKeptCommentEnding[] = u".comment";

std::filesystem::path KeptCommentPath(const BookId& id) {
    return PathFromText(DataFolder() + id.Text() + kKeptCommentEnding);
}

// The IDs of the books whose comment is kept: the names of the data folder's kept files.
std::unordered_set<std::u16string> KeptCommentIds() {
    std::unordered_set<std::u16string> ids;
    const std::optional<std::vector<FolderEntry>> entries = ListFolder(PathFromText(DataFolder()));
    if (!entries) return ids;
    const std::u16string ending = kKeptCommentEnding;
    for (const FolderEntry& entry : *entries) {
        if (entry.folder) continue;
        const std::u16string name = TextFromPath(entry.name);
        // Strictly longer, so a file named just ".comment" gives no empty ID; "B7.comment" (10
        // characters, 8 of them the ending) gives "B7".
        if (name.size() > ending.size() && name.ends_with(ending))
            ids.insert(name.substr(0, name.size() - ending.size()));
    }
    return ids;
}

}  // namespace

bool KeepComment(const BookId& id, const std::u16string& comment) {
    if (comment.empty()) {
        // A file that does not exist sets no error, so clearing a comment that was never kept
        // returns true.
        std::error_code error;
        std::filesystem::remove(KeptCommentPath(id), error);
        return !error;
    }
    std::string bytes;
    WideToUtf8(comment, bytes);
    return WriteFileAtomically(KeptCommentPath(id), bytes);
}

std::optional<std::u16string> KeptComment(const BookId& id) {
    std::u16string comment;
    if (!ReadFileUtf8(KeptCommentPath(id), comment)) return std::nullopt;
    return comment;
}

void TakeKeptComments(const std::vector<BookRecord*>& records) {
    std::optional<std::unordered_set<std::u16string>> kept;
    for (BookRecord* record : records) {
        if (record->getted != 0 || !record->comment.empty()) continue;
        // Listed at the first record that needs it, then reused for the rest.
        if (!kept) kept = KeptCommentIds();
        if (!kept->count(record->ID)) continue;
        const std::optional<BookId> id = BookId::From(record->ID);
        if (!id) continue;
        if (std::optional<std::u16string> comment = KeptComment(*id))
            record->comment = std::move(*comment);
    }
}

bool WriteFetchedBookDataFile(BookRecord& record) {
    const std::optional<BookId> id = BookId::From(record.ID);
    if (!id) return WriteBookDataFile(record);
    const std::optional<std::u16string> kept = KeptComment(*id);
    // The record keeps this comment even when the write below fails.
    if (kept && record.comment.empty()) record.comment = *kept;
    if (!WriteBookDataFile(record)) return false;
    // Also drops a kept comment that gave way to the record's own.
    if (kept) KeepComment(*id, u"");
    return true;
}

bool WriteOwnBookDataFile(const BookRecord& record) {
    if (!WriteBookDataFile(record)) return false;
    if (const std::optional<BookId> id = BookId::From(record.ID)) KeepComment(*id, u"");
    return true;
}
