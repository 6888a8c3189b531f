// Times the reading of the reading app's cache folder as a heavy reader has it: a catalogue of
// 20,000 books (about 14 MB) and 20,000 covers, half of them named in upper case. Compared with
// the floor of reading the same bytes and listing covers/ with plain calls, and with finding
// each cover by looking its two spellings up.
//
//   kindle_cache_bench [--books N] [--runs N]

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fetch/kindle_cache.h"
#include "platform/catalogue_xml.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond, which matter for the shorter steps.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Pads the number to eight digits, so 42 gives B000000042. The catalogue entry and the cover's
// file name both start from this ID, which is what lets a cover be matched to its book.
std::string Asin(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "B0%08d", i);
    return text;
}

// One entry of the shape the reading app writes, Japanese title and two authors.
std::string Entry(int i) {
    // The number goes into the title and its pronunciation; apart from these and the ASIN, the
    // entries are alike.
    const std::string n = std::to_string(i);
    return "    <meta_data>\n      <ASIN>" + Asin(i) +
           "</ASIN>\n      <title pronunciation=\"ホンノダイメイ" + n + "\">本の題名 第" + n +
           "巻</title>\n      <authors>\n        <author pronunciation=\"チョシャ\">著者 一郎" +
           "</author>\n        <author pronunciation=\"\">画家 二郎</author>\n      </authors>\n" +
           "      <publishers><publisher>出版社</publisher></publishers>\n" +
           "      <publication_date>2013-10-22T00:00:00+0000</publication_date>\n" +
           "      <purchase_date>2018-08-08T17:39:15+0000</purchase_date>\n" +
           "      <textbook_type/>\n      <cde_contenttype>EBOK</cde_contenttype>\n" +
           "      <content_type>application/x-mobipocket-ebook</content_type>\n" +
           "      <origins><origin><type>Purchase</type></origin></origins>\n    </meta_data>\n";
}

// Writes one catalogue entry and one cover for each book. The catalogue stream closes when the
// function returns, so the file is complete on disk before main starts timing.
void MakeCache(const fs::path& cache, int books) {
    fs::create_directories(cache / "covers");
    std::ofstream catalogue(cache / kKindleCatalogueFileName, std::ios::binary);
    catalogue << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n"
              << "  <sync_time>2024-01-01T00:00:00+0000</sync_time>\n"
              << "  <cache_metadata><version>1</version></cache_metadata>\n"
              << "  <add_update_list>\n";
    for (int i = 0; i < books; ++i) {
        catalogue << Entry(i);
        // A cover is named by the MD5 of its book's ID in hex digits, with .jpg after it.
        std::string md5 = Md5Hex(Asin(i));
        // Odd-numbered books get the upper-case spelling, so a search that tried only one spelling
        // would miss covers. The digest is taken first, as changing the ID's case would give
        // another name altogether.
        if (i % 2 == 1) std::transform(md5.begin(), md5.end(), md5.begin(), ::toupper);
        // Just the JPEG start and end markers, which keeps thousands of covers small. The
        // temporary stream closes at the end of the statement, so one cover file is open at a
        // time.
        std::ofstream(cache / "covers" / (md5 + ".jpg"), std::ios::binary) << "\xFF\xD8\xFF\xD9";
    }
    catalogue << "  </add_update_list>\n</response>\n";
}

// The floor: the file's bytes with read() and the names of covers/ with readdir.
std::size_t PlainCalls(const fs::path& cache) {
    // Adds up bytes read and names seen; a file or folder that cannot be opened adds nothing.
    std::size_t seen = 0;
    const int file = ::open((cache / kKindleCatalogueFileName).c_str(), O_RDONLY);
    if (file >= 0) {
        std::string bytes(static_cast<std::size_t>(fs::file_size(cache / kKindleCatalogueFileName)),
                          '\0');
        seen += static_cast<std::size_t>(::read(file, bytes.data(), bytes.size()));
        ::close(file);
    }
    // Names starting with a dot are not counted, which leaves out the "." and ".." entries that
    // readdir also returns.
    if (DIR* folder = ::opendir((cache / "covers").c_str())) {
        while (const dirent* entry = ::readdir(folder)) seen += entry->d_name[0] != '.';
        ::closedir(folder);
    }
    return seen;
}

}  // namespace

int main(int argc, char** argv) {
    int books = 20000;
    int runs = 5;
    // Options are read as pairs of name and value, so a last name without a value is ignored and
    // the default stays.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--books") == 0) books = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    const fs::path cache = fs::temp_directory_path() / "tomeshel-kindle-cache-bench";
    // Clears what a run that broke off may have left, since old covers would make the listing
    // longer.
    fs::remove_all(cache);
    MakeCache(cache, books);

    double read = 1e9, listing = 1e9, floor = 1e9, parse = 1e9, lookups = 1e9;
    std::size_t covers = 0, coversLookedUp = 0;
    // Declared outside the loop because the last run's result is printed and checked after it.
    KindleCache result;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point start = Clock::now();
        result = ReadKindleCache(cache);
        read = std::min(read, MsSince(start));
        covers = static_cast<std::size_t>(
            std::count_if(result.catalogue.books.begin(), result.catalogue.books.end(),
                          [](const CatalogueBook& book) { return !book.coverFile.empty(); }));

        // Works on a copy with the covers cleared, so that FindCatalogueCovers has them all to
        // find again while result keeps its own for the final check. Copying and clearing happen
        // before the clock starts.
        std::vector<CatalogueBook> books = result.catalogue.books;
        for (CatalogueBook& book : books) book.coverFile.clear();
        start = Clock::now();
        FindCatalogueCovers(cache, books);
        listing = std::min(listing, MsSince(start));

        start = Clock::now();
        PlainCalls(cache);
        floor = std::min(floor, MsSince(start));

        // The bytes are loaded before the clock starts, so this figure holds the parsing without
        // the file reading.
        std::ifstream in(cache / kKindleCatalogueFileName, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        start = Clock::now();
        const KindleCatalogue parsed = ReadKindleCatalogue(bytes);
        parse = std::min(parse, MsSince(start));

        start = Clock::now();
        std::size_t found = 0;
        // Each book is looked up by its ID on its own, without the shared listing; the comparison
        // adds 1 for a cover found and 0 otherwise.
        for (const CatalogueBook& book : parsed.books)
            found += !CatalogueCoverFile(cache, book.ID).empty();
        lookups = std::min(lookups, MsSince(start));
        coversLookedUp = found;
    }
    std::printf("catalogue: %.1f MB, books read: %zu, covers found: %zu\n",
                static_cast<double>(result.stamp.size) / 1e6, result.catalogue.books.size(),
                covers);
    std::printf("ReadKindleCache: %.1f ms (best of %d)\n", read, runs);
    std::printf("  ReadKindleCatalogue on the bytes alone: %.1f ms\n", parse);
    std::printf("  FindCatalogueCovers, one listing of covers/: %.1f ms\n", listing);
    std::printf("finding them with two look-ups per book instead: %.1f ms\n", lookups);
    std::printf("floor, read() of the file and readdir of covers/: %.1f ms\n", floor);
    fs::remove_all(cache);
    // The benchmark is also a check: it returns 0 only if the catalogue was read whole and the
    // books, the covers listed and the covers looked up all number what was asked for. With 20,000
    // books and --runs 0 nothing is read, so it returns 1. The folder can be gone by now, as only
    // values in memory are compared.
    const bool whole = result.catalogue.outcome == KindleCatalogue::Outcome::Whole &&
                       result.catalogue.books.size() == static_cast<std::size_t>(books) &&
                       covers == static_cast<std::size_t>(books) && coversLookedUp == covers;
    return whole ? 0 : 1;
}
