#include "session/library_scan.h"

#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/update_engine.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "scan/content_scan.h"

namespace {

// Reading the shelf data file off the window's thread: no tab to add yet, and the covers are
// decoded once the file is read, so that a stop comes between two of them.
class CollectingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override {}
    ImageHandle CoverFor(const std::u16string& id) override {
        ids.push_back(id);
        return 0;
    }
    std::vector<std::u16string> ids;
};

// Runs beside on a thread of its own while here runs on this one, and returns once both are
// done; one after the other when no thread can be had.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here) {
    std::thread thread;
    try {
        thread = std::thread(beside);
    } catch (const std::system_error&) {
        beside();
    }
    here();
    if (thread.joinable()) thread.join();
}

// Marks the books fetched in an earlier run, which the update's estimate of the time left
// does not count: a file lookup each, no reading, and none for a book of the index.
void MarkStoredBooks(BookRecords& books, const StartIndex* index, const StepStop& stop) {
    for (BookRecord& book : books) {
        if (stop.StopAll()) return;
        const bool indexed = index != nullptr && index->Find(book.ID) != nullptr;
        book.stored = indexed || BookDataFileFound(book.ID) ? 1 : 0;
    }
}

// The dates of books, for a listing that may keep them.
std::shared_ptr<const KnownFolderDates> DatesOf(const BookRecords& books,
                                                const FolderListingStamp& stamp) {
    auto known = std::make_shared<KnownFolderDates>();
    known->stamp = stamp;
    known->dates.reserve(books.size());
    for (const BookRecord& book : books) known->dates.emplace_back(book.ID, book.downloaddate);
    return known;
}

// The IDs of the books the index holds, each once.
std::vector<std::u16string> IndexedIds(const BookRecords& books, const StartIndex& index) {
    std::vector<std::u16string> ids;
    for (const BookRecord& book : books)
        if (index.Find(book.ID) != nullptr) ids.push_back(book.ID);
    return ids;
}

// Gives the books the index holds its data, taken out of it, and their covers, as the first
// step would load them: a book without a cover whose cover file is missing has its download
// due. A second folder of a book gets the same data.
void TakeIndexedData(BookRecords& books, StartIndex& index, const ScannedCovers& covers) {
    std::unordered_map<std::u16string_view, const BookRecord*> given;
    for (BookRecord& book : books) {
        if (book.getted == 1) continue;
        const auto earlier = given.find(book.ID);
        if (earlier != given.end()) {
            const BookRecord& first = *earlier->second;
            for (auto field : {&BookRecord::headline, &BookRecord::title, &BookRecord::author,
                               &BookRecord::thumburl, &BookRecord::comment})
                book.*field = first.*field;
            book.number = first.number;
            book.datastamp = first.datastamp;
        } else {
            std::optional<IndexedBook> indexed = index.Take(book.ID);
            if (!indexed) continue;
            std::move(*indexed).MoveDataTo(book);
            given.emplace(book.ID, &book);
        }
        book.cover = covers.CoverOf(book.ID);
        if (book.cover == 0 && !book.thumburl.empty() && !CoverFileExists(book.ID))
            book.coverdue = 1;
        book.getted = 1;
    }
}

}  // namespace

ScannedCovers& ScannedCovers::operator=(ScannedCovers&& other) noexcept {
    if (this != &other) {
        Release();
        covers_ = std::move(other.covers_);
        other.covers_.clear();
    }
    return *this;
}

void ScannedCovers::Decode(const std::u16string& id, const StartIndex* index) {
    const auto [entry, added] = covers_.try_emplace(id, 0);
    if (!added) return;
    const IndexedBook* indexed = index != nullptr ? index->Find(id) : nullptr;
    entry->second = indexed != nullptr
                        ? CoverFileOfSize(id, indexed->coverWidth, indexed->coverHeight)
                        : DecodeCoverFile(id, u"", u"");
}

void ScannedCovers::TakeFrom(ScannedCovers& other) {
    for (auto& [id, cover] : other.covers_) {
        if (!covers_.try_emplace(id, cover).second) FreeImage(cover);
    }
    other.covers_.clear();
}

void ScannedCovers::HandOut(ShelfRecords& shelves) const {
    for (ShelfRecord& shelf : shelves) {
        for (BookRecord& book : shelf.books) {
            const auto found = covers_.find(book.ID);
            if (found != covers_.end()) book.cover = found->second;
        }
    }
}

bool ScannedCovers::Has(const std::u16string& id) const { return covers_.count(id) != 0; }

ImageHandle ScannedCovers::CoverOf(const std::u16string& id) const {
    const auto found = covers_.find(id);
    return found == covers_.end() ? 0 : found->second;
}

bool ScannedCovers::AdoptInto(ShelfRecords& shelves, BookRecords& books) {
    // Thousands of covers at start-up: taken over whole, the books keep what they were given.
    if (AdoptAllIntoEmptyCache(covers_)) return true;
    for (auto& [id, cover] : covers_) cover = AdoptCover(id, cover);
    HandOut(shelves);
    for (BookRecord& book : books) {
        const auto found = covers_.find(book.ID);
        if (found != covers_.end() && book.getted == 1) book.cover = found->second;
    }
    covers_.clear();  // the cache owns them now
    return false;
}

void ScannedCovers::Release() {
    for (const auto& [id, cover] : covers_) FreeImage(cover);
    covers_.clear();
}

ScannedLibrary ScanLibrary(const ScanRequest& request, const StepStop& stop) {
    ScannedLibrary outcome;
    outcome.contentFolder = request.contentFolder;
    // On two cores the shelf data file is read while the folders are listed, and its books'
    // covers are opened half on each thread.
    CollectingSink sink;
    const auto readShelves = [&] {
        if (!request.readShelves || stop.StopAll()) return;
        outcome.shelvesComplete = LoadShelfData(request.shelfDataPath, outcome.shelves, sink);
        outcome.shelvesRead = true;
    };
    RunBeside(readShelves, [&] {
        if (request.readIndex && !stop.StopAll())
            outcome.index =
                ReadStartIndex(PathFromText(request.startIndexPath), request.programFolder);
        std::optional<IndexedListing> indexed =
            outcome.index ? outcome.index->TakeListingOf(request.contentFolder) : std::nullopt;
        if (indexed) {
            // Shown first; the folder is listed once the list is on screen.
            outcome.listed = true;
            outcome.books = std::move(indexed->books);
            outcome.stamp = indexed->origin.stamp;
            outcome.fromIndex = DatesOf(outcome.books, outcome.stamp);
        } else {
            outcome.listed = ListBookFolders(
                request.contentFolder, outcome.books, [&stop] { return stop.StopAll(); },
                &outcome.stamp);
        }
        const StartIndex* index = outcome.index ? &*outcome.index : nullptr;
        if (outcome.listed) MarkStoredBooks(outcome.books, index, stop);
        // The covers of the index's books, most of the library, while the shelves are read:
        // of the size the index gives, unread.
        if (index != nullptr && outcome.listed) {
            outcome.indexedBooks = index->Size();
            for (const std::u16string& id : IndexedIds(outcome.books, *index)) {
                if (stop.StopAll()) break;
                outcome.covers.Decode(id, index);
            }
        }
    });
    if (!outcome.listed || !outcome.shelvesRead || stop.StopAll()) {
        // Shelves are taken only together with the books they may hold.
        outcome.shelvesRead = outcome.shelvesComplete = false;
        outcome.shelves.clear();
        sink.ids.clear();
        if (!outcome.listed || stop.StopAll()) return outcome;
    }

    // The covers of the shelves' books not opened yet.
    std::vector<std::u16string> ids;
    for (std::u16string& id : sink.ids)
        if (!outcome.covers.Has(id)) ids.push_back(std::move(id));
    const std::size_t half = ids.size() / 2;
    ScannedCovers firstHalf;
    const StartIndex* index = outcome.index ? &*outcome.index : nullptr;
    const auto decode = [&stop, index](ScannedCovers& covers, auto from, auto to) {
        for (auto id = from; id != to && !stop.StopAll(); ++id) covers.Decode(*id, index);
    };
    RunBeside([&] { decode(firstHalf, ids.begin(), ids.begin() + half); },
              [&] { decode(outcome.covers, ids.begin() + half, ids.end()); });
    outcome.covers.TakeFrom(firstHalf);
    if (stop.StopAll()) return outcome;
    outcome.covers.HandOut(outcome.shelves);
    if (outcome.index) TakeIndexedData(outcome.books, *outcome.index, outcome.covers);
    return outcome;
}
