// The main window and the content folder while the program runs: a book folder made appears
// in the list, one removed leaves the All tab, a folder that cannot be read keeps the list.
#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fetch/book_data_file.h"
#include "fetch/kept_comment.h"
#include "library/text.h"
#include "platform/timer_service.h"
#include "session/content_watch.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/empty_list_notice.h"
#include "ui/step_runner.h"
#include "ui/tomeshel_dlg.h"

namespace {

// Looks up IDs given as views too.
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view id) const {
        return std::hash<std::u16string_view>{}(id);
    }
};

// The ID in a row key, as BookIdOfKey reads it, without a copy.
std::u16string_view IdOfKey(QStringView key) {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(key.utf16()),
                                   static_cast<std::size_t>(key.size()));
    const std::size_t first = text.find(u':');
    const std::size_t second = first == text.npos ? text.npos : text.find(u':', first + 1);
    if (second == text.npos) return text;
    const std::size_t end = text.find(u':', second + 1);
    return text.substr(second + 1, end == text.npos ? text.npos : end - second - 1);
}

}  // namespace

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
    session_.schedule.listingCheckPending = false;
    if (!listing.listed) {
        // A drive unplugged, a share lost: the list keeps what it shows, nothing is removed,
        // and the folder is looked for until it is back.
        session_.trouble.contentUnreadable = true;
        contentWatch_->Release();
        timers_->SetTimer(kRescanTimer, kFolderLookMs);
        RefreshUpdateStatus();
        return;
    }
    session_.trouble.contentUnreadable = false;
    // The folder was missing when the list was made (a drive mounted later, the reading app
    // installed after the first start): it is scanned now as a start scans it, with the
    // shelves and the update, rather than merged into a list that was never made.
    if (session_.trouble.scanMissedFolder) {
        ScanContentFolder();
        return;
    }
    if (!contentWatch_->Watching()) WatchContentFolder();
    session_.schedule.listingOrigin = ListingOrigin{ContentFolder, listing.stamp};
    TakeListedDates(listing);

    // Thousands of books: the IDs are compared where they lie, without a copy of each.
    std::unordered_set<std::u16string_view> listed;
    listed.reserve(listing.books.size());
    for (const BookRecord& book : listing.books) listed.insert(book.ID);
    std::unordered_set<std::u16string_view> known;
    known.reserve(state_.BookList.size() + listing.books.size());
    std::unordered_set<std::u16string, IdHash, std::equal_to<>> gone;
    for (const BookRecord& record : state_.BookList) {
        known.insert(record.ID);
        if (!listed.count(record.ID)) gone.insert(record.ID);
    }
    // New book folders, in the listing's order (a second folder of a book counts once).
    std::vector<BookRecord*> fresh;
    for (BookRecord& book : listing.books)
        if (known.insert(book.ID).second) fresh.push_back(&book);
    known.clear();
    listed.clear();

    // Books whose folder went leave the All tab; shelves keep their copies, files stay.
    const bool allTab = SelectedTab() == 0;
    rowsById_.reset();
    if (!gone.empty()) {
        // Rows a search hides go too: they would come back without a record once it is cleared.
        if (allTab)
            list_->Rows().RemoveRowsWhere(
                [&gone](QStringView key) { return gone.count(IdOfKey(key)) != 0; });
        state_.BookList.remove_if(
            [&gone](const BookRecord& record) { return gone.count(record.ID) != 0; });
    }

    // New book folders join the end of the list, to be loaded or fetched in turn; those the
    // catalogue describes have their rows at once, at the top, where landing books go.
    BookRecords added;
    for (BookRecord* book : fresh) {
        book->stored = BookDataFileFound(book->ID) ? 1 : 0;
        added.push_back(std::move(*book));
    }
    if (!added.empty()) {
        const NoteChanges changes = AttachCatalogueNotes(added, session_.catalogueNotes);
        TakeKeptComments(changes.gainedRow);  // typed in an earlier run, waiting for the fetch
        if (allTab && !changes.gainedRow.empty()) {
            const int top = list_->TopIndex();
            list_->Rows().BeginBatch();
            for (const BookRecord* record : changes.gainedRow) InsertBookRow(*record);
            list_->Rows().EndBatch();
            // The rows the user looked at stay where they were.
            if (top > 0) list_->ScrollToTopRow(top + static_cast<int>(changes.gainedRow.size()));
        }
        state_.BookList.splice(state_.BookList.end(), added);
        if (state_.UpdateTimerId == 0 && session_.schedule.updateRanOut) ResumeRanOutUpdate();
    }
    rowsById_.reset();
    emptyNotice_ = EmptyListNotice(true, !state_.BookList.empty(), ContentFolder);
    list_->viewport()->update();
    RefreshUpdateStatus();
}

void CtomeshelDlg::TakeListedDates(const ContentListing& listing) {
    // The first folder of each ID dates its book, as the list's first record of it.
    std::unordered_map<std::u16string_view, const std::u16string*> dates;
    dates.reserve(listing.books.size());
    for (const BookRecord& book : listing.books) dates.emplace(book.ID, &book.downloaddate);
    std::unordered_set<std::u16string_view> seen;
    const bool allTab = SelectedTab() == 0;
    rowsById_.reset();
    for (BookRecord& record : state_.BookList) {
        if (!seen.insert(record.ID).second) continue;
        const auto found = dates.find(record.ID);
        if (found == dates.end() || *found->second == record.downloaddate) continue;
        record.downloaddate = *found->second;
        if (allTab && HasRow(record)) ShowChangedBook(record);
    }
    rowsById_.reset();
}
