#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "fetch/catalogue_notes.h"
#include "fetch/start_index.h"
#include "fetch/update_engine.h"
#include "session/book_landing_batch.h"
#include "session/landing_gate.h"
#include "session/library_lists.h"
#include "session/library_scan.h"
#include "session/listing_changes.h"
#include "session/shelf_copies_landing.h"
#include "session/start_index_saver.h"

// Where the update stands between its steps: from the scan through the first step and the
// check of the start-up index, to the covers look and the update running out of books.
struct UpdateSchedule {
    // A stop asked for while the scan was on its way: it takes effect once the scan has landed.
    bool stopAfterScan = false;
    // The start-up index: asked for by the first scan, used by the first step, whose books are
    // then checked against their data files (checkDue).
    bool startIndexAsked = false;
    std::shared_ptr<const StartIndex> startIndex;
    bool checkDue = false;
    // From a list shown from the index until its check has landed: commands read a book's
    // data file before they use its fields. checkLanding: the work in flight is the check.
    bool dataCheckPending = false;
    bool checkLanding = false;
    bool indexLanded = false;  // a step landed: the list is worth an index
    // The sweep for killed saves' leftovers lists every book folder: it waits until the
    // start-up is done rather than compete with it for the disk.
    bool leftoversDue = true;
    bool coverCheckDue = false;      // the covers folder changed: its covers are looked for
    bool coverCheckLanding = false;  // the work in flight is that look
    bool updateRanOut = false;       // the update stopped because every book had its data
    // The list came from the start-up index: the folder's listing that checks it is on its way.
    bool listingCheckPending = false;
    // The listing the All list follows (folder and stamp), kept in the start-up index; none
    // while no listing of the content folder is in.
    std::optional<ListingOrigin> listingOrigin;
};

// What the status line says of the content folder and the store.
struct LibraryTrouble {
    bool contentUnreadable = false;  // the last listing failed
    bool scanMissedFolder = false;   // the last scan could not list the folder
    bool storeUnreached = false;     // the latest fetch failed
};

class ShelfLoadSink;

// What a scan's landing gave the lists, for the window to show.
struct ScanLanded {
    bool indexed = false;     // the start-up index gave books their data
    bool coversKept = false;  // every book kept the cover the scan decoded for it
    // The index's books are most of the list: they are the first screen.
    bool indexShowsMost = false;
};

// What a listing of the content folder came to.
struct ListingLanded {
    enum class Kind {
        Unreadable,  // the folder could not be listed: the list stays as it is
        ScanAnew,    // the folder is there now, and was missing when the list was made
        Applied,     // the All list follows the listing: changes says how
    };
    Kind kind = Kind::Applied;
    ListingChanges changes;
};

// The library's side of the work off the window's thread: the gate it lands through, the
// update's schedule, the step landing in flight, the catalogue's notes and the start-up index's
// saver, with the rules of what may start. The window asks it and tells it what started and
// landed; it holds no widget.
class LibrarySession {
public:
    // First, so that it outlives what refers to its records (the step landing in flight).
    LibraryLists lists;
    LandingGate gate;
    UpdateSchedule schedule;
    LibraryTrouble trouble;
    // The landing of the step in flight, kept from its first part to its last.
    std::unique_ptr<StepLanding> landing;
    StartIndexSaver indexSaver;
    // Shelf copies without data, taking the data that land for their books.
    ShelfCopiesLanding shelfCopies;
    // The books landing now, in a part of a step or the data files a command reads first.
    BookLandingBatch landingBatch;
    // The catalogue's latest reading, and the cache folder it is watched in.
    CatalogueNotes catalogueNotes;
    bool catalogueWatched = false;
    std::filesystem::path watchedCacheFolder;

    // A scan makes the list anew: what was on its way for the old one is given up, the
    // schedule starts again, and the gate a new round. Returns the round the scan lands in.
    std::uint64_t StartScanRound();
    // Lands what the scan found: its books make the All list anew; the shelves it read are
    // taken once a run (later scans must not bring back from the file what the user changed
    // since), and merged from the file at shelfDataPath when an earlier read broke off, sink
    // hearing of each new shelf; the start-up index it read serves the first step. Nothing but
    // the list (empty) and the trouble when the folder could not be listed.
    ScanLanded LandScan(ScannedLibrary& scanned, const std::u16string& shelfDataPath,
                        ShelfLoadSink& sink);
    // Lands a listing of contentFolder (the folder the list follows). A list made while the
    // folder was missing (a drive mounted later, the reading app installed after the first
    // start) is not merged into: the folder is scanned anew, as a start scans it.
    ListingLanded LandListing(ContentListing&& listing, const std::u16string& contentFolder);
    // The covers look goes the way of a step, and waits as a listing does for nothing else to
    // hold the list: a step or a check at work or waiting to land, a scan, a command. It also
    // waits for the start-up's first step, whose reading ahead it would throw away.
    // runnerBusy: the step runner still works on something.
    bool CoverLookMayStart(bool runnerBusy) const;
    // A scan, a step or the index's listing check has not landed yet.
    bool WorkInFlight(bool runnerBusy) const;
    // Keeps whether the latest fetch of a page came through, for the status line.
    void NoteFetchOutcome(StepEvent::Kind kind);
    // True once a run, when the sweep of leftovers is due.
    bool TakeLeftoverSweep();
    // Nothing lands from now on (the window closes).
    void Close();
};
