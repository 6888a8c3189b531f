#include "bench/scale/scale_hooks.h"

#include <QWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/search_field.h"
#include "ui/search_text.h"
#include "ui/tomeshel_dlg.h"

bool UpdateWorkInFlight(CtomeshelDlg& window) { return window.UpdateWorkInFlight(); }

// Column sorting is not in the window yet.
void MeasureSorts(CtomeshelDlg&, int, Figure&, Figure&, Figure&, Figure&) {}

// Moving books to a shelf is not in the window yet.
void MeasureMoveToShelf(CtomeshelDlg&, int, Figure&) {}

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One keystroke: the field's new text filters the list, which lays its rows out and paints
// the screen of rows it now shows.
double Keystroke(CtomeshelDlg& window, const QString& text) {
    const auto start = Clock::now();
    window.SearchBox().setText(text);
    window.List().TopIndex();
    window.List().viewport()->grab();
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

}  // namespace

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
