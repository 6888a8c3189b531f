#include "fetch/update_engine.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/https_client.h"
#include "fetch/product_page_parser.h"
#include "fetch/store_hosts.h"
#include "library/text.h"

namespace {

// A book whose page could not be fetched this many steps running waits behind the others.
constexpr std::int32_t kFailuresBeforeWaitingBehind = 3;

// A book fetched in an earlier run, its data just read from its data file: its cover and row.
// A cover whose download failed in an earlier run is due for one more download.
void FinishStoredBook(BookRecord& record, UpdateView& view) {
    record.cover = LoadCover(record.ID, u"", u"");
    if (record.cover == 0 && !record.thumburl.empty() && !CoverFileExists(record.ID)) {
        record.coverdue = 1;
    }
    record.getted = 1;
    if (view.SelectedTab() == 0) view.InsertBookRow(record);
}

// Fetches the book's product page and cover; false when the page could not be fetched: the
// book stays without a data file, to be tried again.
bool FetchBook(BookRecord& record, UpdateView& view) {
    CreateBookFolder(record.ID);
    const std::u16string pagePath = PageFilePath(record.ID);
    FetchToFile(pagePath, StoreHost, u"https://" + StoreHost + u"/dp/" + record.ID);

    std::u16string page;
    if (!ReadFileUtf8(PathFromText(pagePath), page)) {
        ++record.fetchfailures;
        return false;
    }
    ParseProductPage(page, record);
    page.clear();
    page.shrink_to_fit();
    std::error_code ignored;
    std::filesystem::remove(PathFromText(pagePath), ignored);

    WriteBookDataFile(record);
    record.cover = LoadCover(record.ID, record.thumburl, ImageHost);
    record.isnew = 1;
    record.getted = 1;
    if (view.SelectedTab() == 0) view.InsertBookRow(record);
    return true;
}

void DownloadDueCover(BookRecord& record) {
    record.cover = DownloadMissingCover(record.ID, record.thumburl, ImageHost);
    record.coverdue = 0;
}

}  // namespace

bool UpdateStep(BookRecords& books, UpdateView& view) {
    BookRecord* waitingBehind = nullptr;  // the failing book to try when no other waits
    BookRecord* coverDue = nullptr;
    for (BookRecord& record : books) {
        // An ID that can name no file never gets a data file; fetching it would only
        // repeat every minute.
        if (!IsSafeBookId(record.ID)) continue;
        // A book already in memory is done for this run, even when its data file could
        // not be written: fetching it again would only add a second row.
        if (record.getted == 1) {
            if (record.coverdue == 1 && coverDue == nullptr) coverDue = &record;
            continue;
        }
        if (ReadBookDataFileIfPresent(record)) {
            FinishStoredBook(record, view);
            if (record.coverdue == 1 && coverDue == nullptr) coverDue = &record;
            continue;
        }
        // Nor can an ID that cannot go into a request ever be fetched.
        if (!IsSafeRequestText(record.ID)) continue;
        if (record.fetchfailures < kFailuresBeforeWaitingBehind) {
            if (FetchBook(record, view)) view.HideSplash();
            return true;
        }
        // Of the books that keep failing, the one tried least often comes first, so that
        // they take turns.
        if (waitingBehind == nullptr || record.fetchfailures < waitingBehind->fetchfailures) {
            waitingBehind = &record;
        }
    }
    // Every book that can be shown has its row. The step's one download goes to a missing
    // cover first (each is tried once), then to a book that kept failing.
    view.HideSplash();
    if (coverDue != nullptr) {
        DownloadDueCover(*coverDue);
        return true;
    }
    if (waitingBehind != nullptr) {
        FetchBook(*waitingBehind, view);
        return true;
    }
    return false;
}
