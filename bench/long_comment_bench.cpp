// Times reading a book data file whose comment is long and made only of line breaks (stored
// as "<br>"), and the line-break replacement on its own.
//
//   long_comment_bench [--bytes N] [--runs N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t bytes = 1000000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--bytes") == 0) bytes = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    std::string breaks;
    // Adds whole tags only: 10 bytes give two tags, and the default 1,000,000 gives 250,000.
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) breaks += "<br>";

    // The random number keeps benchmarks running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("long-comment-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder / "data" / "B000000001");
    // Must come before the reading below: ReadBookDataFile is given only a record, so the program
    // folder and the ID have to lead it to the file.
    OverrideProgramFolder(TextFromPath(folder));
    const std::string file = "headline = 長い説明\r\ntitle = 長い説明\r\nnumber = 1\r\nauthor = "
                             "著者\r\n\r\nthumburl = \r\ncomment = " + breaks + "\r\n";
    WriteFileAtomically(folder / "data" / "B000000001" / "data.txt", file);
    std::printf("comment of %zu bytes (%zu line breaks)\n", breaks.size(), breaks.size() / 4);

    for (int run = 0; run < runs; ++run) {
        // Widens each byte to one UTF-16 unit, which is right here because the tags are plain
        // ASCII. It is built anew each run, as ReplaceAll changes the text in place.
        std::u16string comment(breaks.begin(), breaks.end());
        auto start = Clock::now();
        // Four units become two, so the default comment shrinks from 1,000,000 units to 500,000.
        ReplaceAll(comment, u"<br>", u"\r\n");
        const double replaceMs = MsSince(start);

        BookRecord record;
        // Has to match the folder name under data/ made above.
        record.ID = u"B000000001";
        start = Clock::now();
        ReadBookDataFile(record);
        const double readMs = MsSince(start);
        std::printf("run %d: ReplaceAll %.1f ms, reading the data file %.1f ms (%zu units)\n",
                    run + 1, replaceMs, readMs, record.comment.size());
    }
    OverrideProgramFolder(u"");
    std::filesystem::remove_all(folder);
    return 0;
}
