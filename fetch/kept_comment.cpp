#include "fetch/kept_comment.h"

#include <filesystem>
#include <system_error>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"

namespace {

std::filesystem::path KeptCommentPath(const BookId& id) {
    return PathFromText(DataFolder() + id.Text() + u".comment");
}

}  // namespace

bool KeepComment(const BookId& id, const std::u16string& comment) {
    if (comment.empty()) {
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

bool WriteFetchedBookDataFile(BookRecord& record) {
    const std::optional<BookId> id = BookId::From(record.ID);
    if (!id) return WriteBookDataFile(record);
    const std::optional<std::u16string> kept = KeptComment(*id);
    if (kept && record.comment.empty()) record.comment = *kept;
    if (!WriteBookDataFile(record)) return false;
    if (kept) KeepComment(*id, u"");
    return true;
}
