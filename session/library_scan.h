#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "fetch/cover_cache.h"
#include "fetch/start_index.h"
#include "library/book_record.h"

class StepStop;

// The content folder scan's slow part, done off the window's thread: listing the book folders
// with their dates, and reading the shelf data file with the covers of its books. The window's
// thread then lands the outcome (see LibrarySession::LandScan).

struct ScanRequest {
    std::u16string contentFolder;
    std::u16string shelfDataPath;
    // The shelf data file is to be read: it was not merged in yet and no shelf is held, so that
    // reading it into a list of its own gives what merging it line by line would.
    bool readShelves = false;
    // The start-up index is to be read (once a run, at the start), and the program folder it
    // must have been written for.
    std::u16string startIndexPath;
    std::u16string programFolder;
    bool readIndex = false;
};

// Covers decoded for the shelves' books, by ID, held until the window's thread makes them the
// cover cache's answers; released when the outcome is dropped instead.
class ScannedCovers {
public:
    ScannedCovers() = default;
    ScannedCovers(ScannedCovers&& other) noexcept : covers_(std::move(other.covers_)) {
        other.covers_.clear();
    }
    ScannedCovers& operator=(ScannedCovers&& other) noexcept;
    ~ScannedCovers() { Release(); }

    // Decodes the cover of id unless it has one already; a book of the index gets its cover
    // of the size the index gives, unread. Any thread.
    void Decode(const std::u16string& id, const StartIndex* index = nullptr);
    // Takes the covers of other for IDs without one here, and releases the others.
    void TakeFrom(ScannedCovers& other);
    // Gives every book of the shelves its decoded cover, which is the cache's answer when
    // the cache had none before. Any thread.
    void HandOut(ShelfRecords& shelves) const;
    bool Has(const std::u16string& id) const;
    // The cover decoded for id, or 0.
    ImageHandle CoverOf(const std::u16string& id) const;
    // Makes each cover the cache's answer unless the cache has one (the first answer stays),
    // and gives every book of the shelves and of books, handed out before, the cache's answer.
    // True when every book kept the cover it was given. Window's thread.
    bool AdoptInto(ShelfRecords& shelves, BookRecords& books);

private:
    void Release();
    DecodedCovers covers_;
};

// What the scan found: the book folders, the shelves and their covers, the start-up index.
struct ScannedLibrary {
    std::u16string contentFolder;  // the folder listed
    bool listed = false;           // false when it could not be listed
    BookRecords books;             // ID and downloaddate of every book folder
    FolderListingStamp stamp;      // the listing's
    // Set when the books are the start-up index's listing of the folder, not yet checked
    // against the folder: the dates it holds, for the listing that checks it.
    std::shared_ptr<const KnownFolderDates> fromIndex;
    bool shelvesRead = false;         // the shelf data file was asked for and read (or not there)
    bool shelvesComplete = false;     // ... and every shelf stored in it was seen
    ShelfRecords shelves;             // its shelves, as merged into an empty list
    ScannedCovers covers;             // the covers of their books
    std::optional<StartIndex> index;  // the start-up index, when asked for and it passed its checks
    std::size_t indexedBooks = 0;     // when the index was read: how many books it held
};

// Does the scan's work: the start-up index's listing of the folder, when it has one, stands for
// the folder's listing, and the books the index holds take their data and covers from it (it
// keeps them no more). Once stop says StopAll, it gives up as soon as it can; such an outcome
// is never landed.
ScannedLibrary ScanLibrary(const ScanRequest& request, const StepStop& stop);
