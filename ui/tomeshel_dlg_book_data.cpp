// The main window keeps the book data it shows in step with the data files: a change the
// check finds reaches every record of the book, a command reads a file the check has not
// reached yet before it uses the book's fields, and data whose file could not be written stay
// in memory until a later write succeeds.
#include <algorithm>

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
    session_.landingBatch.CopyToShelfCopies(state_.ShelfList, record);
    // Every record of the book shows the same now, whichever tab is shown.
    ShowChangedBook(record);
}

void CtomeshelDlg::FreshenBeforeCommand(const std::vector<std::u16string>& ids) {
    LoadStoredBooksBeforeCommand(ids);
    // Once the check has landed, every record was read from the file it shows.
    if (!session_.schedule.dataCheckPending) return;
    rowsById_.reset();
    session_.landingBatch.Begin();
    for (const std::u16string& id : ids) {
        BookRecord* record = FindBook(state_.BookList, id);
        if (record != nullptr && FreshenFromDataFile(*record)) ShowCheckedBook(*record);
    }
    rowsById_.reset();
    session_.landingBatch.Finish();
}

void CtomeshelDlg::NoteBookDataWritten(const BookRecord& record, bool written) {
    if (written) {
        state_.UnsavedBookData.erase(record.ID);
        return;
    }
    BookRecord& unsaved = state_.UnsavedBookData.insert_or_assign(record.ID, record).first->second;
    unsaved.cover = 0;  // the cache's, which the copy has no use for
    prompter_->Show(kBookDataNotSaved, PromptIcon::Warning, PromptButtons::Ok);
}

const BookRecord& CtomeshelDlg::DataToSave(const BookRecord& unsaved) const {
    // A comment that waited for the book's fetch: the fetch took it from the record into the
    // data file (see TakeUnsavedData), which the record writes again.
    if (unsaved.getted == 0) {
        const BookRecord* record = FindBook(state_.BookList, unsaved.ID);
        if (record != nullptr && record->getted == 1) return *record;
    }
    return unsaved;
}

void CtomeshelDlg::TakeUnsavedData(BookRecord& record) const {
    const auto found = state_.UnsavedBookData.find(record.ID);
    if (found == state_.UnsavedBookData.end()) return;
    const BookRecord& unsaved = found->second;
    record.comment = unsaved.comment;
    if (unsaved.getted != 1 || record.getted != 1) return;
    record.headline = unsaved.headline;
    record.title = unsaved.title;
    record.number = unsaved.number;
    record.author = unsaved.author;
    record.thumburl = unsaved.thumburl;
    record.datastamp = {};  // the fields are no longer those of the file read
}

bool CtomeshelDlg::KeepCommentForFetch(const BookRecord& record) {
    const std::optional<BookId> id = BookId::From(record.ID);
    return id && KeepComment(*id, record.comment);
}

bool CtomeshelDlg::SaveUnsavedBookData(bool tellUser) {
    std::u16string titles;
    int named = 0;
    for (auto entry = state_.UnsavedBookData.begin(); entry != state_.UnsavedBookData.end();) {
        const BookRecord& data = DataToSave(entry->second);
        const bool saved =
            data.getted == 1 ? WriteOwnBookDataFile(data) : KeepCommentForFetch(data);
        if (saved) {
            entry = state_.UnsavedBookData.erase(entry);
            continue;
        }
        if (named++ < kTitlesNamed)
            titles += u"\r\n" + (ShownTitle(data).empty() ? entry->first : ShownTitle(data));
        ++entry;
    }
    if (state_.UnsavedBookData.empty()) return true;
    if (tellUser) {
        if (named > kTitlesNamed) titles += u"\r\n…";
        prompter_->Show(kBookDataLostAtClose + titles, PromptIcon::Warning, PromptButtons::Ok);
    }
    return false;
}

void CtomeshelDlg::KeepUnsavedBookData(const std::vector<BookId>& stayed) {
    // The restart took the comments of the data files; those typed since that never reached
    // a file are the newer ones. A book whose folder stayed keeps its data file, as the user
    // was just told, and its unsaved data stay to be written into it (the list read anew
    // shows them once the book is loaded). Of a book fetched again only the comment stays.
    for (auto entry = state_.UnsavedBookData.begin(); entry != state_.UnsavedBookData.end();) {
        const std::optional<BookId> id = BookId::From(entry->first);
        if (!id || std::find(stayed.begin(), stayed.end(), *id) != stayed.end()) {
            ++entry;
            continue;
        }
        entry->second.getted = 0;  // its comment waits for the fetch
        if (KeepComment(*id, entry->second.comment)) {
            entry = state_.UnsavedBookData.erase(entry);
        } else {
            ++entry;
        }
    }
}
