// Times SortBooks alone on generated lists shaped like a large library: series of 1 to 40
// volumes that share their title and author, and a few thousand titles in all, so that many
// records share each key. Each run sorts a fresh copy in random order ascending, then the
// sorted list descending (the exchange sort's longest way), and keeps the best of the runs.
//
//   column_sort_bench [--sizes 20000,100000] [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/scale/scale_options.h"
#include "shelves/column_sort.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts in double milliseconds, so a run shorter than one millisecond still gives a figure
// instead of being cut to 0.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char16_t* const kOpenings[] = {u"星降る街の", u"黄昏の",     u"ひだまり", u"銀河鉄道と",
                                     u"最果ての",   u"真夜中の",   u"異世界",   u"放課後の",
                                     u"月影の",     u"はじめての", u"とある",   u"転生したら"};
const char16_t* const kMiddles[] = {u"図書館",   u"魔法使い", u"探偵",     u"喫茶店",
                                    u"騎士団",   u"料理人",   u"錬金術師", u"古書店",
                                    u"スライム", u"お嬢様",   u"竜",       u"旅人"};
// Two of the six endings are empty, so about one title in three ends after its middle part.
const char16_t* const kEndings[] = {u"", u"", u"物語", u"の日常", u"は眠らない", u"のおしごと"};
const char16_t* const kAuthors[] = {u"春野 ことり", u"青木 透", u"港 さやか",   u"白石 悠",
                                    u"藤原 千尋",   u"桜井 蓮", u"高瀬 あかね", u"黒川 朔"};

// The array is taken by reference so that N is deduced from it; the remainder then stays within 0
// to N - 1.
template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&items)[N]) {
    return items[random() % N];
}

std::vector<BookRecord> Library(int books) {
    // The seed depends on the size alone, so the same build sorts the same list at each start and
    // its figures can be compared.
    std::mt19937 random(20261216u + static_cast<unsigned>(books));
    std::vector<BookRecord> records;
    records.reserve(static_cast<std::size_t>(books));
    while (static_cast<int>(records.size()) < books) {
        const std::u16string title = std::u16string(Pick(random, kOpenings)) +
                                     Pick(random, kMiddles) + Pick(random, kEndings);
        const std::u16string author = Pick(random, kAuthors);
        const int kind = static_cast<int>(random() % 10);
        // Of ten kinds, 0 to 2 give a single volume, 3 to 7 a series of 2 to 10, and 8 and 9 one
        // of 11 to 40. Kind 5 with a next draw of 14 gives 2 + 14 % 9 = 7 volumes.
        const int volumes = kind < 3   ? 1
                            : kind < 8 ? 2 + static_cast<int>(random() % 9)
                                       : 11 + static_cast<int>(random() % 30);
        // The last series is cut short when the list is full, so the result has exactly the number
        // of books asked for.
        for (int volume = 1; volume <= volumes && static_cast<int>(records.size()) < books;
             ++volume) {
            BookRecord& book = records.emplace_back();
            // The new record is already counted in size(), so the first ID ends in B and the 26th
            // in A; the endings then repeat.
            book.ID = u"B" + std::u16string(9, u'0') + char16_t(u'A' + records.size() % 26);
            book.title = title;
            book.author = author;
            book.number = volume;
            book.getted = 1;
        }
    }
    // Until here each series stands in volume order, which would give the sort a partly ordered
    // list.
    std::shuffle(records.begin(), records.end(), random);
    return records;
}

struct Column {
    const char* name;
    SortColumn column;
};

}  // namespace

int main(int argc, char** argv) {
    ScaleOptions options;
    options.sizes = {20000, 100000};
    for (int i = 1; i < argc; ++i) TakeScaleOption(options, i, argc, argv);
    const std::vector<int>& sizes = options.sizes;
    const int runs = options.runs;
    const Column columns[] = {{"title", SortColumn::Title},
                              {"volume", SortColumn::Number},
                              {"author", SortColumn::Author}};
    for (const int size : sizes) {
        const std::vector<BookRecord> records = Library(size);
        for (const Column& column : columns) {
            // Higher than a real time, so the first run replaces both.
            double ascending = 1e300, descending = 1e300;
            for (int run = 0; run < runs; ++run) {
                // The copy is made before the clock starts, so only the sorting is timed.
                BookRecords list(records.begin(), records.end());
                auto start = Clock::now();
                SortBooks(list, column.column, true);
                ascending = std::min(ascending, MsSince(start));
                start = Clock::now();
                // Must follow the ascending sort on the same list, since that sort's result is the
                // input timed here.
                SortBooks(list, column.column, false);
                descending = std::min(descending, MsSince(start));
            }
            std::printf("%7d books, %-6s: ascending %8.2f ms, then descending %8.2f ms\n", size,
                        column.name, ascending, descending);
        }
    }
    return 0;
}
