// The main window's data commands: fetching one book again, starting all fetching from
// scratch, the settings and correcting a book's data by hand.
#include <QItemSelectionModel>
#include <cstdint>
#include <optional>
#include <vector>

#include "dialogs/config_dlg.h"
#include "dialogs/direct_input_dlg.h"
#include "fetch/book_copies.h"
#include "fetch/book_data_file.h"
#include "fetch/book_id.h"
#include "fetch/cover_cache.h"
#include "fetch/fetched_data_removal.h"
#include "fetch/kept_comment.h"
#include "fetch/refetch.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "platform/prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/off_window_thread.h"
#include "ui/tomeshel_dlg.h"
#include "ui/update_pause.h"
#include "ui/wait_cursor.h"

namespace {

const char16_t kRestartQuestion[] = u"データ取得を最初からやり直します。\r\n\r\nよろしいですか？";

// The books whose folder the restart could not remove (a file in use, missing rights).
void ReportKeptBooks(Prompter& prompter, const std::vector<BookId>& kept) {
    constexpr std::size_t kNamed = 10;
    std::u16string text = u"次の本のデータを消せませんでした（" +
                          IntToText(static_cast<std::int32_t>(kept.size())) + u" 冊）。\r\n";
    for (std::size_t i = 0; i < kept.size() && i < kNamed; ++i) text += u"\r\n" + kept[i].Text();
    if (kept.size() > kNamed) text += u"\r\n…";
    text +=
        u"\r\n\r\nこれらの本は取得し直さず、今までのデータのまま表示します。\r\n"
        u"ファイルを使っているプログラムを閉じてから、もう一度やり直してください。\r\n\r\n" +
        DataFolder();
    prompter.Show(text, PromptIcon::Warning, PromptButtons::Ok);
}

}  // namespace

int CtomeshelDlg::FirstSelectedRow() const {
    int first = -1;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

BookRecord* CtomeshelDlg::SelectedBook(int& row) {
    row = FirstSelectedRow();
    if (row < 0) return nullptr;
    BookRecords* books = BooksForTab(state_.BookList, state_.ShelfList, SelectedTab());
    return books ? FindBook(*books, BookIdOfRow(row)) : nullptr;
}

void CtomeshelDlg::RefetchBook() {
    const UpdatePause pause(state_, *timers_);
    int row = -1;
    BookRecord* record = SelectedBook(row);
    if (!record) return;
    const std::optional<BookId> id = BookId::From(record->ID);
    if (!id) return;
    FreshenBeforeCommand({record->ID});  // the comment written with the page is the file's
    // A book shown from the catalogue has no folder for its page and data file yet.
    if (record->getted == 0) CreateBookFolder(record->ID);

    // The window paints and runs its timers while the store answers; keys and clicks are
    // ignored, and the update lands nothing, so the record and its row stay as they are
    // meanwhile. A close saves at once and gives the fetch up.
    // The cover too comes off the window's thread; the cache takes it here.
    const WaitCursor wait;
    const bool wantsCover = WantsCoverDownload(record->ID);
    std::optional<std::u16string> page;
    ImageHandle cover = 0;
    const bool finished = RunOffWindowThread(*this, [&] {
        page = FetchProductPage(*id);
        if (page && wantsCover) cover = DownloadPageCover(*id, *page);
    });
    if (!finished) {
        FreeImage(cover);
        return;
    }
    if (!page) return;  // the book keeps its data, its file and its row
    const bool written = ApplyProductPage(*record, *page, cover);
    list_->Rows().ReplaceRow(row, BookListModel::RowOf(*record));
    if (CopyToOtherRecords(state_.BookList, state_.ShelfList, SelectedTab(), *record,
                           CopiedFields::FetchedData) ||
        SelectedTab() != 0)
        SaveShelvesAfterChange();
    NoteBookDataWritten(*record, written);
}

void CtomeshelDlg::RestartFromScratch() {
    UpdatePause pause(state_, *timers_);
    if (prompter_->Show(kRestartQuestion, PromptIcon::None, PromptButtons::YesNo) !=
        PromptAnswer::Yes)
        return;
    // The data go off the window's thread: 20,000 book folders take seconds, and the window
    // paints meanwhile. A close then saves at once; its start-up index must not keep data
    // that are going (the scan below reads what is left in any case).
    for (BookRecord& book : state_.BookList) book.datastamp = DataFileStamp();
    FetchedDataRemoval removal;
    {
        const WaitCursor wait;
        if (!RunOffWindowThread(*this, [&] { removal = DeleteFetchedData(*shell_); })) return;
    }
    if (!removal.listed) return;
    if (!removal.kept.empty()) ReportKeptBooks(*prompter_, removal.kept);
    KeepUnsavedBookData(removal.kept);
    // The list is made anew also after a partial removal, so that it matches what is left on
    // the disk. The scan starts the update afresh; when the content folder cannot be listed, the
    // update stays stopped rather than waiting for a timer that nothing set.
    pause.HandOver();
    StopUpdate();
    ScanContentFolder();
}

void CtomeshelDlg::EditSettings() {
    UpdatePause pause(state_, *timers_);
    CConfigDlg dialog(*shell_, this);
    dialog.m_path = ContentFolder;
    if (modals_->Run(dialog) != QDialog::Accepted) return;
    const bool changed = dialog.m_path != ContentFolder;
    ContentFolder = dialog.m_path;
    if (!changed) return;
    // The restart asks, and resumes or restarts the update itself.
    pause.HandOver();
    const std::uint64_t scansBefore = session_.gate.Round();
    RestartFromScratch();
    if (session_.gate.Round() != scansBefore) return;
    // No restart (answered No): the fetched data stay, but the list, its watch and the
    // catalogue follow the folder now chosen, as a start with it would.
    StopUpdate();
    ScanContentFolder();
}

void CtomeshelDlg::KeepCommentOfBookWithoutData(int row, BookRecord& record,
                                                const std::u16string& comment) {
    // Only the comment changed on a book the store has not described yet: the book stays to
    // be fetched, and its data file takes the comment when the fetch writes it.
    record.comment = comment;
    const bool kept = KeepCommentForFetch(record);
    list_->Rows().ReplaceRow(row, BookListModel::RowOf(record));
    if (CopyToOtherRecords(state_.BookList, state_.ShelfList, SelectedTab(), record,
                           CopiedFields::FetchedDataAndComment) ||
        SelectedTab() != 0)
        SaveShelvesAfterChange();
    NoteBookDataWritten(record, kept);
}

void CtomeshelDlg::EditBookData() {
    const UpdatePause pause(state_, *timers_);
    int row = -1;
    BookRecord* record = SelectedBook(row);
    if (!record) return;
    FreshenBeforeCommand({record->ID});  // the dialog shows what the file holds

    CDirectInputDlg dialog(*shell_, *prompter_, this);
    dialog.m_bookId = record->ID;
    dialog.m_title = ShownTitle(*record);
    dialog.m_volume = record->number;
    dialog.m_author = ShownAuthor(*record);
    dialog.m_comment = record->comment;
    dialog.m_coverPath = CoverFilePath(record->ID);
    // Until the store's cover is there, the dialog shows the reading app's, as the row does.
    if (record->catalogue && !record->catalogue->coverFile.empty() && !CoverFileExists(record->ID))
        dialog.m_coverPath = record->catalogue->coverFile;
    if (modals_->Run(dialog) != QDialog::Accepted) return;
    const bool dataAsShown = dialog.m_title == ShownTitle(*record) &&
                             dialog.m_volume == record->number &&
                             dialog.m_author == ShownAuthor(*record);
    // OK without a change is as good as Cancel: no file is written, nothing moves.
    if (dataAsShown && dialog.m_comment == record->comment) return;
    if (record->getted == 0 && dataAsShown) {
        KeepCommentOfBookWithoutData(row, *record, dialog.m_comment);
        return;
    }
    // Data typed for a book shown from the catalogue are the book's own from now on, as a
    // correction of fetched data is: the book gets its folder and data file.
    if (record->getted == 0) {
        CreateBookFolder(record->ID);
        record->getted = 1;
    }

    record->headline = dialog.m_title;
    record->title = dialog.m_title;
    record->number = dialog.m_volume;
    record->author = dialog.m_author;
    record->comment = dialog.m_comment;
    record->datastamp = {};  // the fields are no longer those of the file read
    bool written = WriteOwnBookDataFile(*record);
    // A book not fetched since a restart has no folder for its data file: its comment waits
    // for the fetch with the one the restart kept.
    if (!written && !BookDataFileExists(record->ID)) {
        const std::optional<BookId> id = BookId::From(record->ID);
        written = id && KeepComment(*id, record->comment);
    }
    list_->Rows().ReplaceRow(row, BookListModel::RowOf(*record));
    if (CopyToOtherRecords(state_.BookList, state_.ShelfList, SelectedTab(), *record,
                           CopiedFields::FetchedDataAndComment) ||
        SelectedTab() != 0)
        SaveShelvesAfterChange();
    NoteBookDataWritten(*record, written);
}
