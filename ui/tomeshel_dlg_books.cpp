// The main window's commands on books: the selected rows, putting books on a shelf and
// taking them off, moving them within a shelf, sorting by a column.
#include <QTabBar>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "fetch/cover_cache.h"
#include "platform/prompter.h"
#include "shelves/book_order.h"
#include "shelves/column_sort.h"
#include "shelves/series_order.h"
#include "shelves/shelf_moves.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"
#include "ui/tomeshel_dlg.h"
#include "ui/update_pause.h"

std::vector<int> CtomeshelDlg::SelectedRows() const { return list_->SelectedRows(); }

BookRecords* CtomeshelDlg::SelectedTabBooks() {
    return BooksForTab(state_.BookList, state_.ShelfList, SelectedTab());
}

BookRecord* CtomeshelDlg::BookOfRow(int row) {
    BookRecords* books = SelectedTabBooks();
    return books ? FindBook(*books, BookIdOfRow(row)) : nullptr;
}

std::vector<std::u16string> CtomeshelDlg::IdsOfRows(const std::vector<int>& rows) const {
    std::vector<std::u16string> ids;
    ids.reserve(rows.size());
    for (int row : rows) ids.push_back(BookIdOfRow(row));
    return ids;
}

std::vector<std::u16string> CtomeshelDlg::RowIds() const {
    std::vector<std::u16string> ids;
    const int rows = list_->Rows().rowCount();
    ids.reserve(rows);
    for (int row = 0; row < rows; ++row) ids.push_back(BookIdOfRow(row));
    return ids;
}

void CtomeshelDlg::MoveToShelf(int k) {
    const int tab = SelectedTab();
    const UpdatePause pause(state_, *timers_);
    BookRecords* source = BooksForTab(state_.BookList, state_.ShelfList, tab);
    ShelfRecord* target = ShelfForTab(state_.ShelfList, k);
    if (!source || !target || source == &target->books) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const std::vector<std::u16string> ids = BooksOfRows(rows);
    FreshenBeforeCommand(ids);  // the shelf takes what the data files hold
    session_.shelfCopies.CopiesMayLackData();
    PutBooksOnShelf(*source, ids, *target,
                    [](const std::u16string& id) { return LoadCover(id, u"", u""); });
    if (tab >= 1) {
        // From a shelf the books move: their rows go, the others stay where they are.
        TakeBooksOffShelf(*source, ids);
        RemoveRowsOfBooks(rows, ids);
    }
    SaveShelvesAfterChange();
}

void CtomeshelDlg::RemoveFromShelf() {
    const int tab = SelectedTab();
    if (tab == 0) return;
    const UpdatePause pause(state_, *timers_);
    ShelfRecord* shelf = ShelfForTab(state_.ShelfList, tab);
    if (!shelf) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const std::vector<std::u16string> ids = BooksOfRows(rows);
    TakeBooksOffShelf(shelf->books, ids);
    RemoveRowsOfBooks(rows, ids);
    SaveShelvesAfterChange();
}

void CtomeshelDlg::RemoveRowsOfBooks(const std::vector<int>& rows,
                                     const std::vector<std::u16string>& ids) {
    if (!list_->Rows().ShowsSeries()) {
        list_->Rows().RemoveRows(rows);
        return;
    }
    // The books' rows leave the book rows; the series rows are made again from the shelf.
    const std::unordered_set<std::u16string_view> gone(ids.begin(), ids.end());
    list_->Rows().RemoveRowsWhere(
        [&gone](QStringView key) { return gone.count(BookIdOfKey(key)) != 0; });
    RelayoutSeries();
}

void CtomeshelDlg::SelectRowsShowing(const std::vector<std::u16string>& ids) {
    std::unordered_map<std::u16string, int> rowOf;
    const std::vector<std::u16string> shown = RowIds();
    for (int row = 0; row < static_cast<int>(shown.size()); ++row)
        rowOf.try_emplace(shown[row], row);
    std::vector<int> rows;
    for (const std::u16string& id : ids) {
        const auto found = rowOf.find(id);
        if (found != rowOf.end()) rows.push_back(found->second);
    }
    std::sort(rows.begin(), rows.end());
    list_->setFocus();
    list_->SelectRows(rows);
}

void CtomeshelDlg::MoveSelectedBooks(bool up) {
    const int tab = SelectedTab();
    // Among rows that a search hides there is no sensible "one place up".
    if (tab == 0 || list_->Rows().IsFiltered()) return;
    const UpdatePause pause(state_, *timers_);
    ShelfRecord* shelf = ShelfForTab(state_.ShelfList, tab);
    if (!shelf) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    if (list_->Rows().ShowsSeries()) {
        MoveSelectedSeries(*shelf, rows, up);
        return;
    }
    const std::vector<std::u16string> rowIds = RowIds();
    const std::vector<std::u16string> movedIds = IdsOfRows(rows);
    const bool moved =
        up ? MoveRowsUp(shelf->books, rowIds, rows) : MoveRowsDown(shelf->books, rowIds, rows);
    if (!moved) return;
    RefreshList(shelf->books);
    // The moved books stay selected at their new rows; the one that leads the move is shown.
    SelectRowsShowing(movedIds);
    const std::vector<int> now = SelectedRows();
    if (!now.empty()) list_->EnsureRowVisible(up ? now.front() : now.back());
    SaveShelvesAfterChange();
}

void CtomeshelDlg::MoveSelectedSeries(ShelfRecord& shelf, const std::vector<int>& rows, bool up) {
    // A row moves whole: a series with all its volumes, a volume with its series.
    const SeriesLookup lookup(shelf.books);
    std::vector<std::u16string> leads;
    for (int row : rows) {
        const SeriesGroup* group =
            lookup.Holding(BookIdOfKey(list_->Rows().Text(row, 0).toStdU16String()));
        if (group) leads.push_back(LeadId(*group));
    }
    if (!MoveGroups(shelf.books, leads, up)) return;
    list_->Rows().ResetFromRecords(shelf.books);
    RelayoutSeries();  // the rows chosen stay chosen
    const std::vector<int> now = SelectedRows();
    if (!now.empty()) list_->EnsureRowVisible(up ? now.front() : now.back());
    SaveShelvesAfterChange();
}

void CtomeshelDlg::MoveBooksUp() { MoveSelectedBooks(true); }

void CtomeshelDlg::MoveBooksDown() { MoveSelectedBooks(false); }

void CtomeshelDlg::SortByColumn(int column) {
    if (column == 0) return;
    const int tab = SelectedTab();
    if (tab != 0 && prompter_->Show(u"現在の本棚を並び替えてもよろしいですか？", PromptIcon::None,
                                    PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    BookRecords* list = BooksForTab(state_.BookList, state_.ShelfList, tab);
    if (!list || column < 1 || column > 4) return;
    const auto key = static_cast<SortColumn>(column);
    std::int32_t& ascending = state_.SortAscending[key];
    // The series view sorts its rows: each series by its row's texts, its volumes in order.
    if (series_.On())
        SortGroups(*list, key, ascending == 1);
    else
        SortBooks(*list, key, ascending == 1);
    RefreshList(*list);
    ascending = ascending == 1 ? 0 : 1;
    if (tab != 0) SaveShelvesAfterChange();
}
