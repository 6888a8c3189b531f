// Times saving and reading back the shelf data file with many books on shelves.
//
//   shelf_file_bench [--books N] [--shelves N] [--runs N]
//   shelf_file_bench --save FILE [--books N] [--shelves N]
//   shelf_file_bench --read FILE [--runs N]
//
// --books 70000 makes a file of about 50 MB. --save writes the shelves to FILE and stops;
// --read times reading that file only, with nothing else held: run it under heaptrack to see
// what reading alone costs.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/shelf_data_file.h"
#include "library/text.h"
#include "tests/support/scripted_prompter.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override { ++tabs; }
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
    int tabs = 0;
};

ShelfRecords MakeShelves(int books, int shelves) {
    ShelfRecords list;
    for (int s = 0; s < shelves; ++s) {
        ShelfRecord& shelf = list.emplace_back();
        shelf.name = u"本棚 " + IntToText(s + 1);
        for (int b = s; b < books; b += shelves) {
            BookRecord& book = shelf.books.emplace_back();
            book.ID = u"B" + std::u16string(9 - IntToText(b).size(), u'0') + IntToText(b);
            book.headline = u"星降る街の図書館 " + IntToText(b) + u" | 春野 ことり | 架空文庫";
            book.title = u"星降る街の図書館";
            book.number = b % 40 + 1;
            book.author = u"春野 ことり";
            book.downloaddate = u"2020/7/16 8:05:09";
            book.getted = 1;
            book.thumburl = u"https://m.media-amazon.com/images/I/" + book.ID + u".jpg";
            book.comment = u"一行目\r\n二行目";
        }
    }
    return list;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PrintPeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}

int TimeReading(const char* file, int runs) {
    const std::u16string path = TextFromPath(file);
    for (int run = 1; run <= runs; ++run) {
        ShelfRecords loaded;
        CountingSink sink;
        const auto start = Clock::now();
        if (!LoadShelfData(path, loaded, sink)) {
            std::fprintf(stderr, "cannot read %s\n", file);
            return 1;
        }
        std::printf("run %d: %d shelves: load %.1f ms\n", run, sink.tabs, MsSince(start));
    }
    PrintPeakMemory();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int books = 20000;
    int shelves = 1;
    int runs = 3;
    const char* readOnly = nullptr;
    const char* saveOnly = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--save") == 0) saveOnly = argv[i + 1];
        if (std::strcmp(argv[i], "--read") == 0) readOnly = argv[i + 1];
        if (std::strcmp(argv[i], "--books") == 0) books = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--shelves") == 0) shelves = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    if (readOnly) return TimeReading(readOnly, runs);
    if (saveOnly) {
        ScriptedPrompter prompter;
        return SaveShelfData(TextFromPath(saveOnly), MakeShelves(books, std::max(1, shelves)),
                             prompter)
                   ? 0
                   : 1;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tomeshel-shelf-bench";
    std::filesystem::create_directories(folder);
    const std::u16string path = TextFromPath(folder / "tomeshel.dat");
    const ShelfRecords shelvesToSave = MakeShelves(books, std::max(1, shelves));
    ScriptedPrompter prompter;

    for (int run = 1; run <= runs; ++run) {
        auto start = Clock::now();
        SaveShelfData(path, shelvesToSave, prompter);
        const double saveMs = MsSince(start);

        ShelfRecords loaded;
        CountingSink sink;
        start = Clock::now();
        LoadShelfData(path, loaded, sink);
        const double loadMs = MsSince(start);

        // A second scan in the same run merges the file into the shelves already held.
        start = Clock::now();
        LoadShelfData(path, loaded, sink);
        const double mergeMs = MsSince(start);

        std::error_code error;
        const auto fileBytes = std::filesystem::file_size(PathFromText(path), error);
        std::printf("run %d: %d books on %d shelves (%.1f MB file): save %.1f ms, load %.1f ms, "
                    "merge %.1f ms\n",
                    run, books, shelves, static_cast<double>(fileBytes) / 1e6, saveMs, loadMs,
                    mergeMs);
    }
    // Peak memory of the whole run: the shelves built to save, plus one loaded copy.
    PrintPeakMemory();
    std::filesystem::remove_all(folder);
    return 0;
}
