#include "fetch/update_engine.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/data_file_check.h"
#include "fetch/http_response.h"
#include "fetch/https_client.h"
#include "fetch/kept_comment.h"
#include "fetch/product_page_parser.h"
#include "fetch/start_index.h"
#include "fetch/store_hosts.h"
#include "library/text.h"

namespace {

// A book whose page could not be fetched this many steps running waits behind the others.
constexpr std::int32_t kFailuresBeforeWaitingBehind = 3;

using Emit = std::function<void(StepEvent&&)>;

StepEvent Event(StepEvent::Kind kind, std::size_t position) {
    StepEvent event;
    event.kind = kind;
    event.position = position;
    return event;
}

// The cover the cache would give for the book, else its cover file decoded, downloaded first
// when a source is given and the file is missing.
ImageHandle CoverFor(const StepBook& book, const std::u16string& url, const std::u16string& host) {
    return book.coverKnown ? book.knownCover : DecodeCoverFile(book.record.ID, url, host);
}

// A book fetched in an earlier run, its data just read from its data file (or taken from the
// start-up index), with its cover. A cover whose download failed in an earlier run is due for
// one more download.
void FinishStoredBook(StepBook& book) {
    BookRecord& record = book.record;
    if (book.indexed && !book.coverKnown)
        record.cover = CoverFileOfSize(record.ID, book.coverWidth, book.coverHeight);
    else
        record.cover = CoverFor(book, u"", u"");
    if (record.cover == 0 && !record.thumburl.empty() && !CoverFileExists(record.ID)) {
        record.coverdue = 1;
    }
    record.getted = 1;
}

enum class FetchResult { Fetched, Gone, Failed, Cancelled };

// Fetches the book's product page and cover. When the page could not be fetched the book stays
// without a data file, to be tried again.
FetchResult FetchBook(StepBook& book, const Emit& emit, const StepStop& stop) {
    BookRecord& record = book.record;
    CreateBookFolder(record.ID);
    const std::u16string pagePath = PageFilePath(record.ID);
    const int status =
        FetchToFile(pagePath, StoreHost, u"https://" + StoreHost + u"/dp/" + record.ID);
    // The store's error page for a book it no longer has describes nothing. The book is done
    // for this run all the same, or it would be asked for every minute; its files stay as
    // they were (a kept comment waits for a later fetch), and nothing new came: no badge.
    if (IsNoSuchPageStatus(status)) {
        std::error_code ignored;
        std::filesystem::remove(PathFromText(pagePath), ignored);
        record.getted = 1;
        // Its row shows the comment typed on it all the same.
        if (const std::optional<BookId> id = BookId::From(record.ID); id && record.comment.empty())
            record.comment = KeptComment(*id).value_or(u"");
        StepEvent gone = Event(StepEvent::Kind::PageGone, book.position);
        gone.record = std::move(record);
        emit(std::move(gone));
        return FetchResult::Gone;
    }

    std::u16string page;
    // A robot check instead of the page is a failed fetch: nothing of the book is in it.
    if (!ReadFileUtf8(PathFromText(pagePath), page) || IsRobotCheckPage(page)) {
        // A fetch given up for a command or the window's close is no failure of the store.
        if (stop.NetworkStopped()) return FetchResult::Cancelled;
        StepEvent failed = Event(StepEvent::Kind::FetchFailed, book.position);
        failed.record.ID = record.ID;
        emit(std::move(failed));
        return FetchResult::Failed;
    }
    ParseProductPage(page, record);
    page.clear();
    page.shrink_to_fit();
    std::error_code ignored;
    std::filesystem::remove(PathFromText(pagePath), ignored);

    // A step given up meanwhile (a stop that could not wait for it) writes nothing: a command
    // may have written the book's data file since.
    if (stop.StopAll()) return FetchResult::Cancelled;
    WriteFetchedBookDataFile(record);  // takes over a comment kept through a restart
    // A cache that answers "none" for the book (asked before the book had data: the shelf file
    // or a move onto a shelf) does not keep the fetch from downloading its cover.
    record.cover = book.coverKnown && book.knownCover != 0
                       ? book.knownCover
                       : DecodeCoverFile(record.ID, record.thumburl, ImageHost);
    // A cover download given up for a command is due again, as a stored book's missing
    // cover is.
    if (record.cover == 0 && stop.NetworkStopped() && !record.thumburl.empty() &&
        !CoverFileExists(record.ID))
        record.coverdue = 1;
    record.isnew = 1;
    record.getted = 1;
    StepEvent fetched = Event(StepEvent::Kind::BookFetched, book.position);
    fetched.record = std::move(record);
    emit(std::move(fetched));
    return FetchResult::Fetched;
}

std::optional<bool> FetchAndReport(StepBook& book, const Emit& emit, StepStop& stop,
                                   bool splashAfter) {
    if (!stop.EnterNetwork()) return std::nullopt;
    const FetchResult result = FetchBook(book, emit, stop);
    stop.LeaveNetwork();
    if (result == FetchResult::Cancelled) return std::nullopt;
    if ((result == FetchResult::Fetched || result == FetchResult::Gone) && splashAfter)
        emit(Event(StepEvent::Kind::SplashDone, book.position));
    return true;
}

}  // namespace

std::vector<StepBook> PlanStep(const BookRecords& books, const StartIndex* index) {
    const auto planned = [](const BookRecord& record) {
        return record.getted != 1 || record.coverdue == 1;
    };
    // Counted first: a first step may plan every book (no record moved twice), a step after
    // the start-up index few of 20,000 (no room for all of them held).
    std::vector<StepBook> plan;
    plan.reserve(static_cast<std::size_t>(std::count_if(books.begin(), books.end(), planned)));
    std::size_t position = 0;
    for (const BookRecord& record : books) {
        if (planned(record)) {
            StepBook& book = plan.emplace_back();
            book.position = position;
            book.record = record;
            const std::optional<ImageHandle> cached = CachedCover(record.ID);
            book.coverKnown = cached.has_value();
            book.knownCover = cached.value_or(0);
            const IndexedBook* indexed =
                index != nullptr && record.getted != 1 ? index->Find(record.ID) : nullptr;
            if (indexed != nullptr) {
                indexed->AssignDataTo(book.record);
                book.indexed = true;
                book.coverWidth = indexed->coverWidth;
                book.coverHeight = indexed->coverHeight;
            }
        }
        ++position;
    }
    return plan;
}

bool StepStop::EnterNetwork() {
    std::lock_guard lock(mutex_);
    if (network_) return false;
    inNetwork_ = true;
    return true;
}

void StepStop::LeaveNetwork() {
    {
        std::lock_guard lock(mutex_);
        inNetwork_ = false;
    }
    idle_.notify_all();
}

bool StepStop::StopNetwork(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    network_ = true;
    return idle_.wait_for(lock, limit, [this] { return !inNetwork_; });
}

void StepStop::StopEverything() {
    all_ = true;
    network_ = true;
}

namespace {

// A record the step reads from its data file: not in memory yet, with an ID that names a file.
bool WantsDataFile(const BookRecord& record) {
    return record.getted != 1 && IsSafeBookId(record.ID);
}

// ReadBookDataFileIfPresent, from what was read ahead when the file is among it.
bool TakeDataFile(BookRecord& record, const PrefetchedDataFiles* prefetched) {
    if (prefetched != nullptr) {
        const auto found = prefetched->find(record.ID);
        if (found != prefetched->end()) {
            if (!found->second) return false;
            AssignBookDataBytes(record, found->second->bytes);
            record.datastamp = found->second->stamp;
            return true;
        }
    }
    return ReadBookDataFileIfPresent(record);
}

}  // namespace

std::vector<std::u16string> DataFilesToRead(const BookRecords& books, const StartIndex* index) {
    std::vector<std::u16string> ids;
    for (const BookRecord& record : books)
        if (WantsDataFile(record) && (index == nullptr || index->Find(record.ID) == nullptr))
            ids.push_back(record.ID);
    return ids;
}

void PrefetchDataFiles(
    const std::vector<std::u16string>& ids,
    const std::function<bool(const std::u16string& id, std::optional<DataFileBytes>&& file)>& keep) {
    for (const std::u16string& id : ids)
        if (!keep(id, ReadBookDataBytes(id))) return;
}

std::optional<bool> RunStep(std::vector<StepBook>& plan, const Emit& emit, StepStop& stop,
                            const PrefetchedDataFiles* prefetched) {
    // A book the reading app's catalogue knows has its row already: it waits for those the
    // user cannot see yet.
    StepBook* known = nullptr;
    StepBook* waitingBehind = nullptr;  // the failing book to try when no other waits
    const StepBook* coverDue = nullptr;
    for (StepBook& book : plan) {
        if (stop.StopAll()) return std::nullopt;
        BookRecord& record = book.record;
        // An ID that can name no file never gets a data file; fetching it would only
        // repeat every minute.
        if (!IsSafeBookId(record.ID)) continue;
        // A book already in memory is done for this run, even when its data file could
        // not be written: fetching it again would only add a second row.
        if (record.getted == 1) {
            if (record.coverdue == 1 && coverDue == nullptr) coverDue = &book;
            continue;
        }
        if (book.indexed || TakeDataFile(record, prefetched)) {
            FinishStoredBook(book);
            // Only a book whose cover is due needs its copy after this.
            const bool due = record.coverdue == 1 && coverDue == nullptr;
            StepEvent loaded = Event(StepEvent::Kind::StoredBookLoaded, book.position);
            loaded.record = due ? record : std::move(record);
            emit(std::move(loaded));
            if (due) coverDue = &book;
            continue;
        }
        // Nor can an ID that cannot go into a request ever be fetched.
        if (!IsSafeRequestText(record.ID)) continue;
        if (record.fetchfailures < kFailuresBeforeWaitingBehind) {
            if (record.catalogue == nullptr) return FetchAndReport(book, emit, stop, true);
            if (known == nullptr) known = &book;
            continue;
        }
        // Of the books that keep failing, the one tried least often comes first, so that
        // they take turns.
        if (waitingBehind == nullptr ||
            record.fetchfailures < waitingBehind->record.fetchfailures) {
            waitingBehind = &book;
        }
    }
    // Every book that can be shown has its row. The step's one download goes to a book the
    // catalogue knows, then to a missing cover (each is tried once), then to a book that kept
    // failing.
    emit(Event(StepEvent::Kind::SplashDone, 0));
    if (known != nullptr) return FetchAndReport(*known, emit, stop, false);
    if (coverDue != nullptr) {
        if (!stop.EnterNetwork()) return std::nullopt;
        StepEvent downloaded = Event(StepEvent::Kind::CoverDownloaded, coverDue->position);
        downloaded.record.ID = coverDue->record.ID;
        downloaded.cover =
            coverDue->coverKnown && coverDue->knownCover != 0
                ? coverDue->knownCover
                : DecodeCoverFile(coverDue->record.ID, coverDue->record.thumburl, ImageHost);
        stop.LeaveNetwork();
        // A download given up for a command is tried again at the next step.
        if (downloaded.cover == 0 && stop.NetworkStopped()) return std::nullopt;
        emit(std::move(downloaded));
        return true;
    }
    if (waitingBehind != nullptr) return FetchAndReport(*waitingBehind, emit, stop, false);
    return false;
}

namespace {

// The record an outcome is meant for when the book has several: a load, a fetch or a failed
// fetch is for a record without data, a downloaded cover for one still waiting for it.
bool Awaits(StepEvent::Kind kind, const BookRecord& record) {
    if (kind == StepEvent::Kind::DataFileChecked || kind == StepEvent::Kind::CoverFileGone)
        return record.getted == 1;
    return kind == StepEvent::Kind::CoverDownloaded ? record.coverdue == 1 : record.getted != 1;
}

}  // namespace

BookRecord* StepLanding::AtPosition(std::size_t position) {
    if (position < cursorPosition_) {
        cursor_ = books_.begin();
        cursorPosition_ = 0;
    }
    while (cursorPosition_ < position && cursor_ != books_.end()) {
        ++cursor_;
        ++cursorPosition_;
    }
    return cursor_ == books_.end() ? nullptr : &*cursor_;
}

BookRecord* StepLanding::Find(const StepEvent& event) {
    const std::u16string& id = event.record.ID;
    if (!byId_) {
        BookRecord* record = AtPosition(event.position);
        if (record != nullptr && record->ID == id && Awaits(event.kind, *record)) return record;
        byId_.emplace();
        byId_->reserve(books_.size());
        for (BookRecord& book : books_) byId_->emplace(book.ID, &book);
    }
    const auto [first, last] = byId_->equal_range(id);
    if (first == last) return nullptr;
    for (auto found = first; found != last; ++found)
        if (Awaits(event.kind, *found->second)) return found->second;
    return first->second;
}

void StepLanding::Apply(StepEvent&& event) {
    using Kind = StepEvent::Kind;
    if (event.kind == Kind::SplashDone) {
        view_.HideSplash();
        return;
    }
    // A cover decoded by the step answers for its ID from now on, whatever became of the
    // record; the cache keeps the first answer it had, but for "none", which a fetched cover
    // takes the place of.
    if (event.kind == Kind::StoredBookLoaded || event.kind == Kind::BookFetched)
        event.record.cover = event.kind == Kind::BookFetched
                                 ? AdoptDownloadedCover(event.record.ID, event.record.cover)
                                 : AdoptCover(event.record.ID, event.record.cover);
    if (event.kind == Kind::CoverDownloaded)
        event.cover = AdoptDownloadedCover(event.record.ID, event.cover);
    BookRecord* record = Find(event);
    if (record == nullptr) return;  // the list was rebuilt meanwhile
    switch (event.kind) {
        case Kind::StoredBookLoaded:
        case Kind::BookFetched:
        case Kind::PageGone:
            // Data in memory already came from a command after the step read the file: the
            // command's change is the newer one, and the book has its row.
            if (record->getted == 1) break;
            {
                const bool hadRow = HasRow(*record);
                // The catalogue's latest reading, not the one the step was planned with.
                std::shared_ptr<const CatalogueNote> note = std::move(record->catalogue);
                *record = std::move(event.record);
                record->catalogue = std::move(note);
                view_.ShowLandedBook(*record, hadRow);
            }
            break;
        case Kind::FetchFailed:
            ++record->fetchfailures;
            record->stored = 0;  // whatever the scan saw, there was no data file to load
            break;
        case Kind::CoverDownloaded:
            record->cover = event.cover;
            record->coverdue = 0;
            break;
        case Kind::DataFileChecked:
            // Data set since the check was planned (by a command) are newer than the file read.
            if (record->getted != 1 || record->datastamp != event.checkedAgainst) break;
            if (TakeCheckedData(*record, event.record)) view_.ShowCheckedBook(*record);
            break;
        case Kind::CoverFileGone:
            // The size the index gave stands for no file: the cover is downloaded again by a
            // step of this run, or else at the next start.
            ForgetGoneCover(record->ID);
            record->cover = 0;
            if (!record->thumburl.empty()) record->coverdue = 1;
            if (view_.SelectedTab() == 0) view_.ShowChangedBook(*record);
            break;
        case Kind::SplashDone:
            break;
    }
}

bool UpdateStep(BookRecords& books, UpdateView& view) {
    std::vector<StepBook> plan = PlanStep(books);
    StepLanding landing(books, view);
    StepStop never;
    return RunStep(
               plan, [&](StepEvent&& event) { landing.Apply(std::move(event)); }, never)
        .value_or(true);
}
