#include "fetch/refetch.h"

#include <filesystem>
#include <system_error>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/http_response.h"
#include "fetch/https_client.h"
#include "fetch/kept_comment.h"
#include "fetch/product_page_parser.h"
#include "fetch/store_hosts.h"
#include "library/text.h"

std::optional<std::u16string> FetchProductPage(const BookId& id) {
    const std::u16string pagePath = PageFilePath(id.Text());
    const int status = FetchToFile(pagePath, StoreHost, StorePageAddress(id));
    std::u16string page;
    const bool read = ReadFileUtf8(PathFromText(pagePath), page);
    std::error_code ignored;
    std::filesystem::remove(PathFromText(pagePath), ignored);
    // The store's error page for a book it no longer has would replace the book's data.
    if (!read || IsNoSuchPageStatus(status) || IsRobotCheckPage(page)) return std::nullopt;
    return page;
}

bool WantsCoverDownload(const std::u16string& id) {
    // As the update's fetch: a "none" the cache gave before the book had data is no answer.
    const std::optional<ImageHandle> cached = CachedCover(id);
    return !cached || *cached == 0;
}

ImageHandle DownloadPageCover(const BookId& id, const std::u16string& page) {
    BookRecord parsed;
    ParseProductPage(page, parsed);
    return DecodeCoverFile(id.Text(), parsed.thumburl, ImageHost);
}

bool ApplyProductPage(BookRecord& record, const std::u16string& page, ImageHandle downloaded) {
    ParseProductPage(page, record);
    record.datastamp = {};  // the fields are no longer those of the file read
    const bool written = WriteFetchedBookDataFile(record);
    // A cover the cache got meanwhile stays, and the one downloaded goes.
    record.cover = AdoptDownloadedCover(record.ID, downloaded);
    record.isnew = 1;
    record.getted = 1;
    return written;
}
