// The main window and the reading app's catalogue: watching it, showing what it says of the
// books the store has not described yet, and the landing of a book's own data over it.
#include <unordered_map>

#include "fetch/book_copies.h"
#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "library/text.h"
#include "platform/kindle_cache_folder.h"
#include "session/catalogue_landing.h"
#include "session/catalogue_watch.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/catalogue_covers.h"
#include "ui/tomeshel_dlg.h"

void CtomeshelDlg::WatchCatalogue() {
    const std::filesystem::path folder = KindleCacheFolderFor(PathFromText(ContentFolder));
    if (session_.catalogueWatched && folder == session_.watchedCacheFolder) return;
    session_.catalogueWatched = true;
    session_.watchedCacheFolder = folder;
    catalogue_->Watch(folder, PathFromText(state_.Paths.KeptNotesPath),
                      [this](CatalogueNotes&& notes) { OnCatalogueNotes(std::move(notes)); });
}

void CtomeshelDlg::OnCatalogueNotes(CatalogueNotes&& notes) {
    if (shutDown_) return;
    // A command at work keeps its rows as they are: the reading lands once it is done.
    auto read = std::make_shared<CatalogueNotes>(std::move(notes));
    session_.gate.Arrive(LandingKind::Catalogue, session_.gate.Round(),
                         [this, read] { LandCatalogueNotes(std::move(*read)); });
}

void CtomeshelDlg::LandCatalogueNotes(CatalogueNotes&& notes) {
    session_.catalogueNotes = std::move(notes);
    catalogueCovers_->Take(session_.catalogueNotes);
    AttachCatalogueNotesToLists();
}

void CtomeshelDlg::AttachCatalogueNotesToLists() {
    const ShelfRecord* shown = ShelfForTab(state_.ShelfList, SelectedTab());
    const CatalogueChanges changes =
        AttachNotesToLists(session_.lists, session_.catalogueNotes, shown);
    if (SelectedTab() == 0) {
        ShowNoteChanges(changes.all, state_.BookList, true);
        // Rows from the catalogue may be the first screen: the splash goes with it.
        if (!changes.all.gainedRow.empty()) HideSplash();
    } else if (shown != nullptr) {
        ShowNoteChanges(changes.onShownShelf, shown->books, false);
    }
    list_->viewport()->update();  // covers of rows that stayed
}

void CtomeshelDlg::ShowNoteChanges(const NoteChanges& changes, const BookRecords& list,
                                   bool allTab) {
    // A row that goes, or a shelf row that comes (a shelf keeps the user's order), needs
    // the list made anew; on the All tab new rows go in at the top, as landing books do.
    if (changes.lostRow || (!allTab && !changes.gainedRow.empty())) {
        const int top = list_->TopIndex();
        RefreshList(list);
        list_->ScrollToTopRow(top);
        return;
    }
    rowsById_.reset();
    list_->Rows().BeginBatch();
    for (const BookRecord* record : changes.gainedRow) InsertBookRow(*record);
    list_->Rows().EndBatch();
    for (const BookRecord* record : changes.changedRow) ShowChangedBook(*record);
    rowsById_.reset();
}

void CtomeshelDlg::ShowLandedBook(BookRecord& record, bool hadRow) {
    if (!state_.UnsavedBookData.empty()) TakeUnsavedData(record);
    session_.shelfCopies.Landed(state_.ShelfList, record);
    if (SelectedTab() != 0) return;
    if (hadRow) {
        // Replaced once the part has landed: the rows are looked up once for all of them.
        session_.landingBatch.LandedWithRow(record);
    } else {
        InsertBookRow(record);
    }
}

void CtomeshelDlg::BeginLandingBooks() {
    session_.landingBatch.Begin();
    session_.shelfCopies.Begin();
}

void CtomeshelDlg::FinishLandingBooks() {
    rowsById_.reset();
    for (const BookRecord* record : session_.landingBatch.Finish()) ShowChangedBook(*record);
    rowsById_.reset();
    const std::vector<const BookRecord*> copies =
        session_.shelfCopies.Finish(state_.ShelfList, ShelfForTab(state_.ShelfList, SelectedTab()));
    for (const BookRecord* copy : copies) ShowChangedBook(*copy);
    rowsById_.reset();
}

ImageHandle CtomeshelDlg::CatalogueCoverOf(const std::u16string& id) {
    return catalogueCovers_ ? catalogueCovers_->CoverOf(id) : 0;
}

void CtomeshelDlg::LoadStoredBooksBeforeCommand(const std::vector<std::u16string>& ids) {
    // A book shown from the catalogue whose data file the update has not read yet: the
    // command works on what the file holds, as it would once the update had read it.
    rowsById_.reset();
    session_.landingBatch.Begin();
    for (const std::u16string& id : ids) {
        BookRecord* record = FindBook(state_.BookList, id);
        if (record == nullptr || record->getted != 0) continue;
        if (!ReadBookDataFileIfPresent(*record)) continue;
        record->cover = LoadCover(record->ID, u"", u"");
        record->getted = 1;
        record->stored = 1;
        ShowCheckedBook(*record);
    }
    rowsById_.reset();
    session_.landingBatch.Finish();
}
