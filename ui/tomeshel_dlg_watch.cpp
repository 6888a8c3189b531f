// The main window and the content folder while the program runs: a book folder made appears
// in the list, one removed leaves the All tab, a folder that cannot be read keeps the list.
#include <vector>

#include "library/text.h"
#include "platform/timer_service.h"
#include "session/content_watch.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/empty_list_notice.h"
#include "ui/row_key.h"
#include "ui/step_runner.h"
#include "ui/tomeshel_dlg.h"

void CtomeshelDlg::WatchContentFolder() {
    contentWatch_->Watch(PathFromText(ContentFolder), [this] { OnContentChanged(); });
}

void CtomeshelDlg::OnContentChanged() {
    if (shutDown_) return;
    // A download or a sync changes the folder in bursts: the listing waits until it settles.
    timers_->SetTimer(kRescanTimer, kRescanSettleMs);
}

void CtomeshelDlg::ListContentAgain(EarlierDates earlier) {
    // A scan on its way lists the folder itself.
    if (shutDown_ || session_.gate.OnItsWay(LandingKind::Scan)) return;
    // Records go from the All list only while nothing holds a place in it, and a listing made
    // before a scan (the start command, the restart, a folder chosen in the settings) may be of
    // another folder: the gate's rule for listings sees to both.
    const std::uint64_t round = session_.gate.Round();
    lister_->List(ContentFolder, std::move(earlier), [this, round](ContentListing&& listing) {
        if (shutDown_) return;
        auto listed = std::make_shared<ContentListing>(std::move(listing));
        session_.gate.Arrive(LandingKind::Listing, round,
                             [this, listed] { LandListing(std::move(*listed)); });
    });
}

void CtomeshelDlg::LandListing(ContentListing&& listing) {
    const ListingLanded landed = session_.LandListing(std::move(listing), ContentFolder);
    if (landed.kind == ListingLanded::Kind::Unreadable) {
        // A drive unplugged, a share lost: the list keeps what it shows, nothing is removed,
        // and the folder is looked for until it is back.
        contentWatch_->Release();
        timers_->SetTimer(kRescanTimer, kFolderLookMs);
        RefreshUpdateStatus();
        return;
    }
    if (landed.kind == ListingLanded::Kind::ScanAnew) {
        ScanContentFolder();
        return;
    }
    if (!contentWatch_->Watching()) WatchContentFolder();
    const ListingChanges& changes = landed.changes;

    // The All tab shows what changed: dates first, then the rows of books whose folder went
    // (also those a search hides: they would come back without a record once it is cleared),
    // then the new rows at the top, where landing books go.
    if (SelectedTab() == 0) {
        rowsById_.reset();
        for (const BookRecord* record : changes.redated) ShowChangedBook(*record);
        rowsById_.reset();
        if (!changes.gone.empty())
            list_->Rows().RemoveRowsWhere(
                [&changes](QStringView key) { return changes.gone.count(BookIdOfKey(key)) != 0; });
        if (!changes.gainedRow.empty()) {
            const int top = list_->TopIndex();
            list_->Rows().BeginBatch();
            for (const BookRecord* record : changes.gainedRow) InsertBookRow(*record);
            list_->Rows().EndBatch();
            // The rows the user looked at stay where they were.
            if (top > 0) list_->ScrollToTopRow(top + static_cast<int>(changes.gainedRow.size()));
        }
        rowsById_.reset();
    }
    if (changes.added && state_.UpdateTimerId == 0 && session_.schedule.updateRanOut)
        ResumeRanOutUpdate();
    emptyNotice_ = EmptyListNotice(true, !state_.BookList.empty(), ContentFolder);
    list_->viewport()->update();
    RefreshUpdateStatus();
}
