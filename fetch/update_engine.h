#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fetch/book_data_file.h"
#include "library/book_record.h"

// What one update step needs of the main window.
class UpdateView {
public:
    virtual ~UpdateView() = default;
    // Index of the selected tab (0 is the All tab).
    virtual int SelectedTab() const = 0;
    // Puts the record's row at the top of the list.
    virtual void InsertBookRow(const BookRecord& record) = 0;
    // Shows the record's new data in the row that shows the book, if any.
    virtual void ShowChangedBook(const BookRecord& record) = 0;
    // The record (of the All list) took the fields its data file holds now: the book's other
    // records take them too, and its rows show them.
    virtual void ShowCheckedBook(const BookRecord& record) {
        if (SelectedTab() == 0) ShowChangedBook(record);
    }
    // The record took the data of its data file or of the store (the view may lay newer data
    // of its own over them). hadRow: the book had a row before (shown from the reading app's
    // catalogue), which now shows the data in its place.
    virtual void ShowLandedBook(BookRecord& record, bool hadRow) {
        if (SelectedTab() != 0) return;
        if (hadRow) {
            ShowChangedBook(record);
        } else {
            InsertBookRow(record);
        }
    }
    // Hides the splash window when it is shown.
    virtual void HideSplash() = 0;
};

// A step runs in three parts, so that its file and network work can leave the window's thread:
// PlanStep copies what the step needs of the All list (window's thread), RunStep reads the
// data files, fetches and downloads (any thread), and StepLanding puts the outcome into the
// list and the window, in the order RunStep produced it (window's thread).

// One record of the All list as the step sees it.
struct StepBook {
    std::size_t position = 0;    // place in the All list
    BookRecord record;           // a copy, taken when the step was planned
    bool coverKnown = false;     // the cover cache already answers for the ID ...
    ImageHandle knownCover = 0;  // ... with this
    // The record's data come from the start-up index (already in record), with the cover's size.
    bool indexed = false;
    std::int32_t coverWidth = 0;
    std::int32_t coverHeight = 0;
};

// One thing a step did to one book, or to the splash window.
struct StepEvent {
    enum class Kind {
        StoredBookLoaded,  // record: read from its data file, with its cover
        BookFetched,       // record: fetched from the store, with its cover
        PageGone,          // record: the store has no page for the book (no longer sold): it
                           // counts as fetched for this run, its fields as they were
        FetchFailed,       // the page could not be fetched
        CoverDownloaded,   // cover: the stored book's missing cover, downloaded again
        SplashDone,        // the splash window may go
        DataFileChecked,   // record: its data file's fields and version, found to differ from
                           // what the list shows (see RunDataFileCheck)
        CoverFileGone,     // the cover file of a book shown with a cover is there no more
    };
    Kind kind = Kind::SplashDone;
    std::size_t position = 0;
    BookRecord record;
    ImageHandle cover = 0;
    // DataFileChecked: the version the list showed when the check was planned.
    DataFileStamp checkedAgainst;
};

// How a step in flight is told to stop: before or during its downloads (a command wants the
// network to itself), or at once (the list is rebuilt or the window closes).
class StepStop {
public:
    // The step's side. EnterNetwork is false once downloads are stopped; otherwise the step
    // holds the network until LeaveNetwork.
    bool StopAll() const { return all_; }
    bool EnterNetwork();
    void LeaveNetwork();
    // Set once downloads are to stop; socket waits give up when it is.
    const std::atomic<bool>& NetworkStopped() const { return network_; }

    // The window's side. StopNetwork returns true once no download is going on, or false when
    // one still is after limit.
    bool StopNetwork(std::chrono::milliseconds limit);
    void StopEverything();

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    bool inNetwork_ = false;
    std::atomic<bool> network_{false};
    std::atomic<bool> all_{false};
};

class StartIndex;

// The records the next step looks at, in list order: those without data, and those waiting
// for a cover download. Those found in index take their data from there. Window's thread.
std::vector<StepBook> PlanStep(const BookRecords& books, const StartIndex* index = nullptr);

// Data files read ahead of a step, by book ID: the file's bytes, or nothing when it could not
// be opened. Read while the first step's timer runs, they spare the step most of its reading;
// whoever may change a data file meanwhile (a command) forgets them first.
using PrefetchedDataFiles = std::unordered_map<std::u16string, std::optional<DataFileBytes>>;

// The IDs of the books whose data files the next step reads (none of index), in list order.
// Window's thread.
std::vector<std::u16string> DataFilesToRead(const BookRecords& books,
                                            const StartIndex* index = nullptr);
// Reads their data files in order and hands each to keep, which says whether to go on. Any
// thread.
void PrefetchDataFiles(
    const std::vector<std::u16string>& ids,
    const std::function<bool(const std::u16string& id, std::optional<DataFileBytes>&& file)>& keep);

// Does the step's work over the plan and hands each outcome to emit, in order. A data file
// found in prefetched is taken from there instead of being read again. Returns true
// to ask for another step a minute later, false when every book has its data, and nothing
// when it was stopped before it was done (what it emitted until then still counts).
// Covers decoded here are not in the cover cache yet: the landing puts them there.
std::optional<bool> RunStep(std::vector<StepBook>& plan,
                            const std::function<void(StepEvent&&)>& emit, StepStop& stop,
                            const PrefetchedDataFiles* prefetched = nullptr);

// Puts a step's outcomes into the All list and the window, one landing for all the parts
// of a step. Window's thread.
//
// Each outcome names its record by the position it had when the step was planned. A sort of
// the All tab between two parts moves the records: from the first outcome whose position no
// longer holds its book on, records are found by ID, through an index built once. A book
// whose records all got their data meanwhile from a command (data entered by hand, a
// re-fetch) keeps the command's data: the step read its file before.
class StepLanding {
public:
    StepLanding(BookRecords& books, UpdateView& view) : books_(books), view_(view) {}
    void Apply(StepEvent&& event);

private:
    // The record the event is for; nullptr when the list holds the book no more.
    BookRecord* Find(const StepEvent& event);
    BookRecord* AtPosition(std::size_t position);

    BookRecords& books_;
    UpdateView& view_;
    BookRecords::iterator cursor_ = books_.begin();
    std::size_t cursorPosition_ = 0;
    // Built at the first outcome whose position does not hold its book. The records stay in
    // their nodes while the list is sorted, so the index stays good for the step.
    std::optional<std::unordered_multimap<std::u16string, BookRecord*>> byId_;
};

// One step of the background update over the All list, done at once on the calling thread:
// loads the stored books up to the first book never fetched that the reading app's catalogue
// does not know and fetches that one; only when there is none, it loads them all and fetches
// the first book the catalogue knows. A book whose fetch failed three steps running waits
// behind the others, and an ID that cannot make a request is passed over. A step that fetches no page downloads one missing cover of a stored
// book instead. True asks for another step a minute later, false reports that every book has
// its data.
bool UpdateStep(BookRecords& books, UpdateView& view);
