#include "bench/scale/scale_hooks.h"

#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/scale/floors.h"
#include "bench/scale/window_setups.h"
#include "shelves/column_sort.h"
#include "shelves/series_grouping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/search_field.h"
#include "ui/search_text.h"
#include "ui/tomeshel_dlg.h"

bool UpdateWorkInFlight(CtomeshelDlg& window) { return window.UpdateWorkInFlight(); }

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

void PaintWholeScreen(CAnimeListCtrl1& list) {
    QPixmap screen(list.viewport()->size());
    list.viewport()->render(&screen);
    // As the list's own follow-ups do: only where covers are missing.
    while (list.CoversPending())
        list.viewport()->render(&screen, QPoint(), list.PendingCoverArea());
}

namespace {

// One keystroke: the field's new text filters the list, which lays its rows out and paints
// the screen of rows it now shows.
double Keystroke(CtomeshelDlg& window, const QString& text) {
    const auto start = Clock::now();
    window.SearchBox().setText(text);
    window.List().TopIndex();
    PaintWholeScreen(window.List());
    return MsSince(start);
}

// The least a filter can do: find the needle in every book's text, folded beforehand.
double FilterFloorMs(const std::vector<std::u16string>& texts, const std::u16string& needle) {
    const auto start = Clock::now();
    std::size_t found = 0;
    for (const std::u16string& text : texts) found += text.find(needle) != std::u16string::npos;
    const double ms = MsSince(start);
    volatile std::size_t keep = found;
    (void)keep;
    return ms;
}

// The least a sort can do: std::sort of pointers by the same key, then the texts of the rows
// made anew (the floor of a refill).
double SortFloorMs(const BookRecords& books, SortColumn column) {
    std::vector<const BookRecord*> order;
    for (const BookRecord& book : books) order.push_back(&book);
    const auto start = Clock::now();
    std::sort(order.begin(), order.end(), [column](const BookRecord* a, const BookRecord* b) {
        return column == SortColumn::Number ? a->number < b->number : a->title < b->title;
    });
    const double sortMs = MsSince(start);
    return sortMs + RowsFloorMs(books);
}

// One click on the heading of column, ascending and then descending (a sorted list reversed
// is the exchange sort's longest way); the slower of the two clicks, with its floor.
Figure TwoClicks(CtomeshelDlg& window, SortColumn column, const BookRecords& list,
                 const ShelfFileAside* savedFile) {
    auto* prompter = dynamic_cast<ScriptedPrompter*>(&window.Prompts());
    window.State().SortAscending[column] = 1;
    Figure slowest{0, 0};
    for (int click = 0; click < 2; ++click) {
        if (prompter && savedFile) prompter->Answer(PromptAnswer::Yes);
        const auto start = Clock::now();
        window.SortByColumn(static_cast<int>(column));
        window.List().TopIndex();  // lays the rows out
        const double ms = MsSince(start);
        double floorMs = SortFloorMs(list, column);
        if (savedFile) floorMs += SaveFloorMs(savedFile->FloorPath(), ReadBytes(savedFile->Path()));
        if (ms > slowest.ms) slowest = {ms, floorMs};
    }
    return slowest;
}

}  // namespace

// d: the All tab as the update left it, then a shelf made for the figure that holds a copy of
// every book (sorting it saves the shelves, as every shelf change does). The shelf goes again
// afterwards.
void MeasureSorts(CtomeshelDlg& window, int runs, Figure& titleAll, Figure& volumeAll,
                  Figure& titleShelf, Figure& volumeShelf) {
    DialogState& state = window.State();
    if (state.BookList.empty()) return;
    const ShelfFileAside aside(window);
    SelectTab(window, 0);
    for (int run = 0; run < runs; ++run) {
        KeepBest(titleAll, TwoClicks(window, SortColumn::Title, state.BookList, nullptr));
        KeepBest(volumeAll, TwoClicks(window, SortColumn::Number, state.BookList, nullptr));
    }

    {
        const EveryBookShelf every(window);
        for (int run = 0; run < runs; ++run) {
            KeepBest(titleShelf, TwoClicks(window, SortColumn::Title, every.Books(), &aside));
            KeepBest(volumeShelf, TwoClicks(window, SortColumn::Number, every.Books(), &aside));
        }
    }
    state.SortAscending = {};
}

// f: 1,000 rows spread over the All tab put on the first shelf, which is given back its
// books after each run. The floor finds the same books by a hash of their IDs, puts copies in
// front of the shelf's other books and writes the bytes of the file the command wrote.
void MeasureMoveToShelf(CtomeshelDlg& window, int runs, Figure& move) {
    DialogState& state = window.State();
    if (state.ShelfList.empty()) return;
    const ShelfFileAside aside(window);
    SelectTab(window, 0);
    window.RefreshList(state.BookList);
    const std::vector<int> rows = SpreadRows(window.List().Rows().rowCount(), 1000);
    if (rows.empty()) return;

    ShelfRecord& target = state.ShelfList.front();
    const BookRecords before = target.books;
    for (int run = 0; run < runs; ++run) {
        window.List().SelectRows(rows);
        const auto start = Clock::now();
        window.MoveToShelf(1);
        const double ms = MsSince(start);
        target.books = before;

        const auto floorStart = Clock::now();
        std::unordered_map<std::u16string, const BookRecord*> byId;
        for (const BookRecord& book : state.BookList) byId.try_emplace(book.ID, &book);
        BookRecords copies;
        std::unordered_set<std::u16string> placed;
        for (int row : rows) {
            const std::u16string id = window.BookIdOfRow(row);
            const auto found = byId.find(id);
            if (found != byId.end() && placed.insert(id).second) copies.push_back(*found->second);
        }
        BookRecords rest = before;
        rest.remove_if([&](const BookRecord& book) { return placed.count(book.ID) != 0; });
        copies.splice(copies.end(), rest);
        const double floorMs =
            MsSince(floorStart) + SaveFloorMs(aside.FloorPath(), ReadBytes(aside.Path()));
        KeepBest(move, {ms, floorMs});
    }
    window.List().SelectRows({});
}

// Types the first two letters of a title one by one, then empties the field; the figure is
// the slowest of the three keystrokes (emptying shows every row again), the floor the
// slowest of the three bare searches.
void MeasureSearchKeystroke(CtomeshelDlg& window, int runs, Figure& search) {
    const BookRecords& books = window.State().BookList;
    if (books.empty()) return;
    const QString title = QString::fromStdU16String(books.front().title);
    std::vector<std::u16string> texts;
    for (const BookRecord& record : books) texts.push_back(SearchTextOf(record).toStdU16String());

    for (int run = 0; run < runs; ++run) {
        Figure slowest{0, 0};
        for (const QString& text : {title.left(1), title.left(2), QString()}) {
            slowest.ms = std::max(slowest.ms, Keystroke(window, text));
            const std::u16string needle = FoldForSearch(text).toStdU16String();
            slowest.floorMs = std::max(slowest.floorMs, FilterFloorMs(texts, needle));
        }
        KeepBest(search, slowest);
    }
}

void MeasureSeriesView(CtomeshelDlg& window, int runs, Figure& on, Figure& off) {
    DialogState& state = window.State();
    if (state.BookList.empty()) return;
    SelectTab(window, 0);
    window.RefreshList(state.BookList);
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        window.SetSeriesView(true);
        const double onMs = MsSince(start);
        start = Clock::now();
        window.SetSeriesView(false);
        const double offMs = MsSince(start);

        // Floor: the books put in buckets by title and author, the least a grouping reads.
        const auto floorStart = Clock::now();
        std::unordered_map<std::u16string, std::vector<const BookRecord*>> buckets;
        for (const BookRecord& book : state.BookList)
            buckets[book.title + u'\n' + book.author].push_back(&book);
        const double floorMs = MsSince(floorStart);
        KeepBest(on, {onMs, floorMs});
        KeepBest(off, {offMs, -1});
    }
}
