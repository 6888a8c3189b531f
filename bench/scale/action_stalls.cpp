/*
 * Finds the longest time each user action blocks the window's thread. Each measurement prepares
 * the window, runs the action through StallOf, and passes the result through Said and KeepWorst,
 * so a figure ends as the worst stall measured. Sorting, moving and searching put back what they
 * changed, so they can follow one another on the same window. Closing must come last, because it
 * leaves the window closed.
 */
#include "bench/scale/action_stalls.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/scale/action_stall.h"
#include "bench/scale/window_setups.h"
#include "shelves/column_sort.h"
#include "tests/support/scripted_prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/search_field.h"
#include "ui/tomeshel_dlg.h"

namespace {

// Keeps the worse of two stalls; one not measured (< 0) changes nothing.
void KeepWorst(Figure& worst, double stallMs) {
    // With 30 ms held, a stall of 45 replaces it, while 20 or -1 leaves it. The -1 stored beside
    // it stands for no floor.
    if (stallMs >= 0 && stallMs > worst.ms) worst = {stallMs, -1};
}

// A stall that could not be measured is said, so that its "-" in the table is explained.
double Said(double stallMs, const char* action) {
    // The value is returned unchanged, so a negative one still reaches KeepWorst, which skips it.
    if (stallMs < 0) std::fprintf(stderr, "the stall of %s was not measured\n", action);
    return stallMs;
}

// Both clicks on the heading of column, as the sort figure makes them; the longer stall.
double TwoClicksStall(CtomeshelDlg& window, SortColumn column, bool onShelf) {
    // Null when the window has some other prompter; no answer is then prepared.
    auto* prompter = dynamic_cast<ScriptedPrompter*>(&window.Prompts());
    // Makes the first click sort ascending, whatever earlier sorts left behind.
    window.State().SortAscending[column] = 1;
    double longest = -1;
    for (int click = 0; click < 2; ++click) {
        // A shelf's sort asks first; the user says yes at once.
        if (prompter && onShelf) prompter->Answer(PromptAnswer::Yes);
        // Starting from -1, a click that was not measured cannot hide one that was: 120 and -1
        // give 120.
        longest = std::max(
            longest,
            Said(StallOf([&] { window.SortByColumn(static_cast<int>(column)); }), "a column sort"));
    }
    return longest;
}

}  // namespace

void MeasureSortStalls(CtomeshelDlg& window, int runs, SortStalls& stalls) {
    DialogState& state = window.State();
    if (state.BookList.empty()) return;
    const ShelfFileAside aside(window);
    SelectTab(window, 0);
    for (int run = 0; run < runs; ++run) {
        KeepWorst(stalls.titleAll, TwoClicksStall(window, SortColumn::Title, false));
        KeepWorst(stalls.volumeAll, TwoClicksStall(window, SortColumn::Number, false));
    }
    {
        // Lives only in this block, so it ends before the sort directions are cleared and before
        // aside, declared earlier, goes.
        const EveryBookShelf every(window);
        for (int run = 0; run < runs; ++run) {
            KeepWorst(stalls.titleShelf, TwoClicksStall(window, SortColumn::Title, true));
            KeepWorst(stalls.volumeShelf, TwoClicksStall(window, SortColumn::Number, true));
        }
    }
    state.SortAscending = {};
}

void MeasureMoveToShelfStall(CtomeshelDlg& window, int runs, Figure& stall) {
    DialogState& state = window.State();
    if (state.ShelfList.empty()) return;
    const ShelfFileAside aside(window);
    SelectTab(window, 0);
    // Fills the list with every book first, since the rows to select are spread over its row
    // count.
    window.RefreshList(state.BookList);
    const std::vector<int> rows = SpreadRows(window.List().Rows().rowCount(), 1000);
    if (rows.empty()) return;

    ShelfRecord& target = state.ShelfList.front();
    // A copy, put back after each run, so that each run adds the books to the same shelf contents.
    const BookRecords before = target.books;
    for (int run = 0; run < runs; ++run) {
        window.List().SelectRows(rows);
        // Tab 0 is All, so 1 is the first shelf, the one held in target.
        KeepWorst(stall, Said(StallOf([&] { window.MoveToShelf(1); }), "MoveToShelf"));
        target.books = before;
    }
    window.List().SelectRows({});
}

void MeasureSearchStall(CtomeshelDlg& window, int runs, Figure& stall) {
    const BookRecords& books = window.State().BookList;
    if (books.empty()) return;
    const QString title = QString::fromStdU16String(books.front().title);
    // The empty text comes last, so each run starts from an unfiltered list.
    for (int run = 0; run < runs; ++run)
        for (const QString& text : {title.left(1), title.left(2), QString()})
            KeepWorst(stall, Said(StallOf([&] { window.SearchBox().setText(text); }),
                                  "a search keystroke"));
}

void MeasureCloseStall(CtomeshelDlg& window, Figure& stall) {
    KeepWorst(stall, Said(StallOf([&] { window.close(); }, [&] { return !window.isVisible(); }),
                          "the close"));
}
