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

// A book fetched in an earlier run, its data just read from its data file: its cover and row.
void FinishStoredBook(BookRecord& record, UpdateView& view) {
    record.cover = LoadCover(record.ID, u"", u"");
    record.getted = 1;
    if (view.SelectedTab() == 0) view.InsertBookRow(record);
}

// Fetches the book's product page and cover. When the page could not be fetched the book
// stays without a data file, to be tried again at the next step, and the splash stays up.
void FetchBook(BookRecord& record, UpdateView& view) {
    CreateBookFolder(record.ID);
    const std::u16string pagePath = PageFilePath(record.ID);
    FetchToFile(pagePath, StoreHost, u"https://" + StoreHost + u"/dp/" + record.ID);

    std::u16string page;
    if (!ReadFileUtf8(PathFromText(pagePath), page)) return;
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
    view.HideSplash();
}

}  // namespace

bool UpdateStep(BookRecords& books, UpdateView& view) {
    for (BookRecord& record : books) {
        // An ID that can name no file never gets a data file; fetching it would only
        // repeat every minute.
        if (!IsSafeBookId(record.ID)) continue;
        // A book already in memory is done for this run, even when its data file could
        // not be written: fetching it again would only add a second row.
        if (record.getted == 1) continue;
        if (!ReadBookDataFileIfPresent(record)) {
            FetchBook(record, view);
            return true;
        }
        FinishStoredBook(record, view);
    }
    view.HideSplash();
    return false;
}
