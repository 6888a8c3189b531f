// Times GroupBySeries, with the texts of every series row, on generated lists of two shapes:
// a library of series (about 25 volumes each, in random order, the author written with and
// without a second author and with blanks of either width), and a library where every book
// stands alone with an author of its own, which folds every author text once. Keeps the best
// of the runs.
//
//   series_grouping_bench [--sizes 20000,100000] [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/scale/scale_options.h"
#include "library/text.h"
#include "shelves/series_grouping.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The one author of a series, written in the ways its volumes write it.
std::u16string AuthorForm(int series, unsigned form) {
    const std::u16string family = u"春野" + IntToText(series % 97);
    const char16_t* const given[] = {u"　ことり", u" ことり", u"ことり", u" ことり, 青木 透"};
    return family + given[form % 4];
}

BookRecords SeriesLibrary(int books) {
    std::mt19937 random(20261216u + static_cast<unsigned>(books));
    std::vector<BookRecord> records;
    records.reserve(static_cast<std::size_t>(books));
    for (int k = 0; k < books; ++k) {
        BookRecord& book = records.emplace_back();
        const int series = k / 25;
        book.ID = u"B" + IntToText(100000000 + k);
        book.title = u"星降る街の図書館 " + IntToText(series);
        book.author = AuthorForm(series, random());
        book.number = k % 25 + (random() % 10 == 0 ? 2 : 1);  // some gaps, some twice
        book.downloaddate = u"2024/" + IntToText(1 + static_cast<int>(random() % 12)) + u"/1";
        book.getted = 1;
    }
    std::shuffle(records.begin(), records.end(), random);
    return BookRecords(records.begin(), records.end());
}

BookRecords LoneBooks(int books) {
    BookRecords list;
    for (int k = 0; k < books; ++k) {
        BookRecord& book = list.emplace_back();
        book.ID = u"B" + IntToText(100000000 + k);
        book.title = u"はじめての喫茶店 " + IntToText(k);
        book.author = u"港　さやか" + IntToText(k);
        book.getted = 1;
    }
    return list;
}

struct Run {
    double ms = 0;
    std::size_t groups = 0;
    std::size_t textUnits = 0;  // printed, so that the texts are made
};

// Groups the list and makes every series row's texts, as the view does.
Run GroupAndDescribe(const BookRecords& list) {
    const auto start = Clock::now();
    const std::vector<SeriesGroup> grouped = GroupBySeries(list);
    Run run;
    for (const SeriesGroup& group : grouped) {
        if (!group.IsSeries()) continue;
        run.textUnits += HeldVolumesText(group).size() + MissingCountText(group).size() +
                         MissingVolumesText(group).size() + SeriesAuthor(group).size() +
                         NewestDownloadDate(group).size() + (HasNewBook(group) ? 1 : 0);
    }
    run.ms = MsSince(start);
    run.groups = grouped.size();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    ScaleOptions options;
    options.sizes = {20000, 100000};
    for (int i = 1; i < argc; ++i) TakeScaleOption(options, i, argc, argv);
    const std::vector<int>& sizes = options.sizes;
    const int runs = options.runs;
    for (const int size : sizes) {
        const BookRecords shapes[] = {SeriesLibrary(size), LoneBooks(size)};
        const char* const names[] = {"in series", "alone"};
        for (int shape = 0; shape < 2; ++shape) {
            Run best{1e300};
            for (int k = 0; k < runs; ++k) {
                const Run run = GroupAndDescribe(shapes[shape]);
                if (run.ms < best.ms) best = run;
            }
            std::printf("%7d books %-9s: %6zu groups (%zu units of text) in %8.2f ms\n", size,
                        names[shape], best.groups, best.textUnits, best.ms);
        }
    }
    return 0;
}
