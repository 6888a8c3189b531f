#include "session/library_session.h"

#include "library/shelf_data_file.h"

std::uint64_t LibrarySession::StartScanRound() {
    landing.reset();
    // A look at the covers in flight is dropped with the step: it is made again after.
    const bool coverLookDropped = schedule.coverCheckLanding;
    UpdateSchedule next;
    next.startIndexAsked = schedule.startIndexAsked;
    next.indexLanded = schedule.indexLanded;
    next.leftoversDue = schedule.leftoversDue;
    next.coverCheckDue = schedule.coverCheckDue || coverLookDropped;
    schedule = std::move(next);
    trouble = LibraryTrouble();
    // The step's outcome and any listing on their way are of no use now: the scan lists the
    // folder anew.
    return gate.Expect(LandingKind::Scan);
}

ScanLanded LibrarySession::LandScan(ScannedLibrary& scanned, const std::u16string& shelfDataPath,
                                    ShelfLoadSink& sink) {
    lists.BookList = std::move(scanned.books);
    trouble.scanMissedFolder = !scanned.listed;
    ScanLanded landed;
    if (!scanned.listed) return landed;
    schedule.listingOrigin = ListingOrigin{scanned.contentFolder, scanned.stamp};
    landed.coversKept = scanned.covers.AdoptInto(scanned.shelves, lists.BookList);
    if (!lists.ShelfDataWasRead) {
        shelfCopies.CopiesMayLackData();
        if (scanned.shelvesRead && lists.ShelfList.empty()) {
            // Read into a list of its own, which is what merging it into no shelves gives.
            for (const ShelfRecord& shelf : scanned.shelves) sink.AddShelfTab(shelf.name);
            lists.ShelfList.splice(lists.ShelfList.end(), scanned.shelves);
            lists.ShelfDataWasRead = scanned.shelvesComplete;
        } else if (LoadShelfData(shelfDataPath, lists.ShelfList, sink)) {
            // Shelves are held already (an earlier read broke off): the file is merged in.
            lists.ShelfDataWasRead = true;
        }
    }
    if (scanned.index) {
        landed.indexed = true;
        landed.indexShowsMost =
            scanned.indexedBooks > 0 && scanned.indexedBooks * 2 >= lists.BookList.size();
        indexSaver.KnowWritten(scanned.index->Checksum());
        schedule.startIndex = std::make_shared<const StartIndex>(std::move(*scanned.index));
        schedule.dataCheckPending = true;
    }
    // A list shown from the index is checked against the folder: the window lists it.
    if (scanned.fromIndex) schedule.listingCheckPending = true;
    return landed;
}

ListingLanded LibrarySession::LandListing(ContentListing&& listing,
                                          const std::u16string& contentFolder) {
    schedule.listingCheckPending = false;
    trouble.contentUnreadable = !listing.listed;
    if (!listing.listed) return {ListingLanded::Kind::Unreadable, {}};
    if (trouble.scanMissedFolder) return {ListingLanded::Kind::ScanAnew, {}};
    schedule.listingOrigin = ListingOrigin{contentFolder, listing.stamp};
    return {ListingLanded::Kind::Applied,
            ApplyListing(lists.BookList, std::move(listing), catalogueNotes)};
}

bool LibrarySession::CoverLookMayStart(bool runnerBusy) const {
    return schedule.coverCheckDue && schedule.indexLanded && !schedule.checkDue && !runnerBusy &&
           !gate.Held() && !gate.OnItsWay(LandingKind::Scan) &&
           !gate.OnItsWay(LandingKind::StepPart);
}

bool LibrarySession::WorkInFlight(bool runnerBusy) const {
    return runnerBusy || schedule.listingCheckPending || gate.OnItsWay(LandingKind::Scan) ||
           gate.Waiting(LandingKind::StepPart);
}

void LibrarySession::NoteFetchOutcome(StepEvent::Kind kind) {
    if (kind == StepEvent::Kind::FetchFailed)
        trouble.storeUnreached = true;
    else if (kind == StepEvent::Kind::BookFetched || kind == StepEvent::Kind::PageGone)
        trouble.storeUnreached = false;
}

bool LibrarySession::TakeLeftoverSweep() {
    if (!schedule.leftoversDue) return false;
    schedule.leftoversDue = false;
    return true;
}

void LibrarySession::Close() {
    gate.Close();
    landing.reset();
}
