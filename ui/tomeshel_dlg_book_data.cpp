// The main window keeps the book data it shows in step with the data files: a change the
// check finds reaches every record of the book, a command reads a file the check has not
// reached yet before it uses the book's fields, and data whose file could not be written stay
// in memory until a later write succeeds.
#include <algorithm>

#include "fetch/book_copies.h"
#include "fetch/book_data_file.h"
#include "fetch/book_id.h"
#include "fetch/data_file_check.h"
#include "fetch/kept_comment.h"
#include "platform/prompter.h"
#include "ui/tomeshel_dlg.h"

namespace {

const char16_t kBookDataNotSaved[] =
    u"本のデータの保存に失敗しました。\r\n\r\n"
    u"変更は消えていません。次に本や本棚を変更したときと、終了するときに、もう一度保存します。";
const char16_t kBookDataLostAtClose[] =
    u"本のデータの保存に失敗しました。\r\n\r\n"
    u"次の本の変更は保存されていません:";
// At most this many titles are named in the message at the close.
constexpr int kTitlesNamed = 10;

}  // namespace

void CtomeshelDlg::ShowCheckedBook(const BookRecord& record) {
    // Thousands of changed books may land in one part: the shelf copies are looked up once.
    if (!shelfCopiesById_) {
        shelfCopiesById_.emplace();
        for (ShelfRecord& shelf : state_.ShelfList)
            for (BookRecord& copy : shelf.books) shelfCopiesById_->emplace(copy.ID, &copy);
    }
    const auto [first, last] = shelfCopiesById_->equal_range(record.ID);
    for (auto copy = first; copy != last; ++copy)
        CopyBookFields(*copy->second, record, CopiedFields::FetchedDataAndComment);
    // Every record of the book shows the same now, whichever tab is shown.
    ShowChangedBook(record);
}

void CtomeshelDlg::FreshenBeforeCommand(const std::vector<std::u16string>& ids) {
    LoadStoredBooksBeforeCommand(ids);
    // Once the check has landed, every record was read from the file it shows.
    if (!dataCheckPending_) return;
    rowsById_.reset();
    shelfCopiesById_.reset();
    for (const std::u16string& id : ids) {
        BookRecord* record = FindBook(state_.BookList, id);
        if (record != nullptr && FreshenFromDataFile(*record)) ShowCheckedBook(*record);
    }
    rowsById_.reset();
    shelfCopiesById_.reset();
}

void CtomeshelDlg::NoteBookDataWritten(const std::u16string& id, bool written) {
    if (written) {
        state_.UnsavedBookData.erase(id);
        return;
    }
    state_.UnsavedBookData.insert(id);
    prompter_->Show(kBookDataNotSaved, PromptIcon::Warning, PromptButtons::Ok);
}

const BookRecord* CtomeshelDlg::RecordToSave(const std::u16string& id) const {
    const BookRecord* record = FindBook(state_.BookList, id);
    if (record != nullptr && record->getted == 1) return record;
    for (const ShelfRecord& shelf : state_.ShelfList)
        if (const BookRecord* copy = FindBook(shelf.books, id)) return copy;
    return record;  // a book without data, whose comment waits for its fetch
}

bool CtomeshelDlg::KeepCommentForFetch(const BookRecord& record) {
    const std::optional<BookId> id = BookId::From(record.ID);
    return id && KeepComment(*id, record.comment);
}

bool CtomeshelDlg::SaveUnsavedBookData(bool tellUser) {
    std::u16string titles;
    int named = 0;
    for (auto id = state_.UnsavedBookData.begin(); id != state_.UnsavedBookData.end();) {
        const BookRecord* record = RecordToSave(*id);
        const bool saved = record == nullptr || (record->getted == 1 ? WriteBookDataFile(*record)
                                                                      : KeepCommentForFetch(*record));
        if (saved) {
            id = state_.UnsavedBookData.erase(id);
            continue;
        }
        if (named++ < kTitlesNamed)
            titles += u"\r\n" + (ShownTitle(*record).empty() ? *id : ShownTitle(*record));
        ++id;
    }
    if (state_.UnsavedBookData.empty()) return true;
    if (tellUser) {
        if (named > kTitlesNamed) titles += u"\r\n…";
        prompter_->Show(kBookDataLostAtClose + titles, PromptIcon::Warning, PromptButtons::Ok);
    }
    return false;
}

void CtomeshelDlg::KeepUnsavedComments(const std::vector<BookId>& stayed) {
    // The restart took the comments of the data files; those typed since that never reached
    // a file are the newer ones. A book whose folder stayed keeps its old data, as the user
    // was just told: the list read anew must not write them over it later.
    for (const std::u16string& id : state_.UnsavedBookData) {
        const std::optional<BookId> bookId = BookId::From(id);
        if (!bookId || std::find(stayed.begin(), stayed.end(), *bookId) != stayed.end()) continue;
        if (const BookRecord* record = RecordToSave(id)) KeepComment(*bookId, record->comment);
    }
    state_.UnsavedBookData.clear();
}
