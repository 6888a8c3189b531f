// Times the shelf commands on a large library: the column sort of 20,000 books by each
// column, and moving 1,000 selected rows from one shelf to another through the window,
// which ends with saving the shelf data file. Each sort is set beside std::sort of the same
// keys, the floor of any sort.
//
//   shelf_commands_bench [--books N] [--moved N] [--runs N]
// Opens the window: needs a display or QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "library/paths.h"
#include "library/text.h"
#include "shelves/column_sort.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/tomeshel_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Books much like a real library: series of a few dozen volumes by a few hundred authors,
// downloaded over some years, so that every column has many equal keys.
BookRecords MakeBooks(int count, std::mt19937& random) {
    BookRecords books;
    for (int b = 0; b < count; ++b) {
        BookRecord& book = books.emplace_back();
        book.ID = u"B" + std::u16string(9 - IntToText(b).size(), u'0') + IntToText(b);
        const int series = static_cast<int>(random() % (count / 20 + 1));
        book.title = u"星降る街の図書館 第" + IntToText(series) + u"部";
        book.number = static_cast<std::int32_t>(random() % 40 + 1);
        book.author = u"春野 ことり " + IntToText(series % 300);
        book.downloaddate = u"20" + IntToText(15 + static_cast<int>(random() % 6)) + u"/" +
                            IntToText(static_cast<int>(random() % 12 + 1)) + u"/" +
                            IntToText(static_cast<int>(random() % 28 + 1)) + u" 8:05:09";
        book.headline = book.title + u" | " + book.author;
        book.thumburl = u"https://m.media-amazon.com/images/I/" + book.ID + u".jpg";
        book.comment = u"一行目\r\n二行目";
        book.getted = 1;
    }
    return books;
}

double FloorSortMs(const BookRecords& books, SortColumn column) {
    std::vector<const BookRecord*> order;
    for (const BookRecord& book : books) order.push_back(&book);
    const auto start = Clock::now();
    std::sort(order.begin(), order.end(), [column](const BookRecord* a, const BookRecord* b) {
        switch (column) {
            case SortColumn::Title:
                return a->title < b->title;
            case SortColumn::Number:
                return a->number < b->number;
            case SortColumn::Author:
                return a->author < b->author;
            case SortColumn::DownloadDate:
                break;
        }
        return a->downloaddate < b->downloaddate;
    });
    return MsSince(start);
}

void TimeSorts(int count, std::mt19937& random) {
    const char* names[] = {"title", "volume", "author", "date"};
    BookRecords books = MakeBooks(count, random);
    for (int c = 1; c <= 4; ++c) {
        const auto column = static_cast<SortColumn>(c);
        const double floor = FloorSortMs(books, column);
        // Shuffled, then the second click on a sorted list (the slowest case for an exchange
        // sort: every pass carries records the whole way), then back again.
        auto start = Clock::now();
        SortBooks(books, column, true);
        const double shuffled = MsSince(start);
        start = Clock::now();
        SortBooks(books, column, false);
        const double reversed = MsSince(start);
        start = Clock::now();
        SortBooks(books, column, true);
        const double again = MsSince(start);
        std::printf("sort %d books by %-6s: shuffled %.1f ms, sorted reversed %.1f ms, "
                    "reversed again %.1f ms (std::sort %.1f ms)\n",
                    count, names[c - 1], shuffled, reversed, again, floor);
        books = MakeBooks(count, random);
    }
}

void TimeMoveToShelf(int count, int moved) {
    QTemporaryDir dir;
    const std::u16string folder = dir.path().toStdU16String() + u"/";
    OverrideProgramFolder(folder);
    std::filesystem::create_directories(std::filesystem::path(folder) / "content");

    ManualTimerService timers;
    ScriptedPrompter prompter;
    ScriptedModals modals;
    DialogSeams seams;
    seams.timers = &timers;
    seams.prompter = &prompter;
    seams.modals = &modals;
    struct NoSplash : SplashView {
        void Hide() override {}
    } splash;
    seams.splash = &splash;
    CtomeshelDlg window(seams);
    window.OnInitDialog();
    ContentFolder = folder + u"content";

    std::mt19937 random(7);
    DialogState& state = window.State();
    state.ShelfList.push_back({u"未整理", MakeBooks(count, random), 0});
    state.ShelfList.push_back({u"お気に入り", {}, 0});
    for (const ShelfRecord& shelf : state.ShelfList) {
        const QSignalBlocker quiet(&window.TabBar());
        window.TabBar().addTab(QString::fromStdU16String(shelf.name));
    }
    window.TabBar().setCurrentIndex(1);

    std::vector<int> rows;
    for (int r = 0; r < moved; ++r) rows.push_back(r * (count / moved));
    window.List().SelectRows(rows);
    auto start = Clock::now();
    window.MoveToShelf(2);
    const double moveMs = MsSince(start);

    // The same save on its own, as every shelf change ends with it.
    start = Clock::now();
    SaveShelfData(state.Paths.ShelfDataPath, state.ShelfList, prompter);
    const double saveMs = MsSince(start);
    std::printf("move %d of %d rows to another shelf, saving included: %.1f ms "
                "(the save alone %.1f ms; %zu rows left, %zu on the target)\n",
                moved, count, moveMs, saveMs, state.ShelfList.front().books.size(),
                state.ShelfList.back().books.size());
    window.reject();
    OverrideProgramFolder(u"");
}

}  // namespace

int main(int argc, char** argv) {
    int books = 20000;
    int moved = 1000;
    int runs = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--books") == 0) books = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--moved") == 0) moved = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    QApplication application(argc, argv);
    std::mt19937 random(20200717);
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d\n", run);
        TimeSorts(books, random);
        TimeMoveToShelf(books, std::max(1, std::min(moved, books)));
    }
    return 0;
}
