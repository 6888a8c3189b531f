// The main window's rows and tabs: filling the list, switching tabs, the scroll memory.
#include <QTabBar>
#include <vector>

#include "fetch/cover_cache.h"
#include "platform/timer_service.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"
#include "ui/shelf_tab_control.h"
#include "ui/tomeshel_dlg.h"
#include "ui/update_pause.h"

void CtomeshelDlg::InsertBookRow(const BookRecord& record) {
    rowsById_.reset();
    list_->Rows().InsertRecordAtTop(record);
}

void CtomeshelDlg::ShowChangedBook(const BookRecord& record) {
    BookListModel& rows = list_->Rows();
    if (rows.ShowsSeries()) {
        // Its volume may have no row shown (a closed series): its book row and its series
        // row follow once the landing is whole.
        seriesChangedBooks_.insert(record.ID);
        QueueSeriesRelayout();
        return;
    }
    // Thousands of changed books may land in one part: the rows are looked up once for all.
    if (!rowsById_) {
        rowsById_.emplace();
        for (int row = 0; row < rows.rowCount(); ++row) rowsById_->emplace(BookIdOfRow(row), row);
    }
    const auto [first, last] = rowsById_->equal_range(record.ID);
    for (auto found = first; found != last; ++found)
        rows.ReplaceRow(found->second, BookListModel::RowOf(record));
}

void CtomeshelDlg::RefreshList(const BookRecords& list) {
    // Books without data have no row; the rest keep their list order.
    list_->Rows().ResetFromRecords(list);
    seriesChangedBooks_.clear();  // the book rows are made from the list just now
    if (series_.On()) {
        list_->Rows().ShowSeries(series_.RowsOf(list));
        seriesRelayoutQueued_ = false;  // made from the list just now
    }
    list_->ScrollToTopRow(0);
}

std::u16string CtomeshelDlg::BookIdOfRow(int row) const {
    const BookListModel& rows = list_->Rows();
    // A series row stands for several books: it has none of its own.
    if (row < 0 || row >= rows.rowCount() || IsSeriesRow(row)) return {};
    return BookIdOfKey(rows.Text(row, 0).toStdU16String());
}

int CtomeshelDlg::SelectedTab() const { return tabControl_->Tabs().currentIndex(); }

void CtomeshelDlg::AddShelfTab(const std::u16string& name) {
    const QSignalBlocker quiet(&TabBar());
    TabBar().addTab(TabTextFor(name));
}

ImageHandle CtomeshelDlg::CoverFor(const std::u16string& id) { return LoadCover(id, u"", u""); }

void CtomeshelDlg::OnTabSelChange() {
    {
        const UpdatePause pause(state_, *timers_);
        timers_->KillTimer(kScrollTimer);
        if (const BookRecords* books =
                BooksForTab(state_.BookList, state_.ShelfList, SelectedTab())) {
            RefreshList(*books);
            state_.ScrollRestorePending = 1;
        }
    }
    state_.ScrollTimerId = timers_->SetTimer(kScrollTimer, kScrollIntervalMs);
}

void CtomeshelDlg::RearmTimers() {
    if (state_.UpdateTimerId != 0)
        state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kUpdateIntervalMs);
    state_.ScrollTimerId = timers_->SetTimer(kScrollTimer, kScrollIntervalMs);
}

void CtomeshelDlg::SelectPreviousTab() {
    const int tab = SelectedTab();
    if (tab <= 0) return;
    SelectTabByKey(tab - 1);
}

void CtomeshelDlg::SelectNextTab() {
    const int tab = SelectedTab();
    if (tab >= TabBar().count() - 1) return;
    SelectTabByKey(tab + 1);
}

// A switch by key leaves the update's wait as it is; only a tab without a list re-arms.
void CtomeshelDlg::SelectTabByKey(int tab) {
    const BookRecords* books = BooksForTab(state_.BookList, state_.ShelfList, tab);
    if (!books) {
        RearmTimers();
        return;
    }
    RefreshList(*books);
    {
        const QSignalBlocker quiet(&TabBar());
        TabBar().setCurrentIndex(tab);
    }
    state_.ScrollRestorePending = 1;
}

std::int32_t* CtomeshelDlg::RememberedTop(int tab) {
    if (tab == 0) return &state_.AllScrollY;
    ShelfRecord* shelf = ShelfForTab(state_.ShelfList, tab);
    return shelf ? &shelf->scrolly : nullptr;
}

void CtomeshelDlg::TrackScrollPosition() {
    const int tab = SelectedTab();
    if (state_.ScrollRestorePending == 1) {
        // The first tick after a switch gives the new tab its top row back.
        state_.ScrollRestorePending = 0;
        const int rowHeight = list_->FirstRowHeight();
        const int top = list_->TopIndex();
        const std::int32_t* remembered = RememberedTop(tab);
        if (!remembered) return;
        // Compared, not multiplied out: a stored row far out of range must not overflow.
        if (rowHeight != 0 && *remembered != top) list_->ScrollToTopRow(*remembered);
        return;
    }
    if (std::int32_t* remembered = RememberedTop(tab)) *remembered = list_->TopIndex();
}
