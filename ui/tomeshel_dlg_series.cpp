// The main window's series view: switching it, its rows made again as the lists change,
// opening and closing a series, and what a series row stands for in the commands.
#include <QAction>
#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "shelves/series_order.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"
#include "ui/tomeshel_dlg.h"

namespace {

// Wide enough for the volumes held and missing of a long series.
constexpr int kSeriesVolumeColumnWidth = 200;
// The section whose width SetSeriesView changes and later puts back.
constexpr int kVolumeColumn = 2;

// True for the row that heads a series, open or closed; a volume under it counts as a book row.
bool IsSeriesShape(RowShape shape) {
    return shape == RowShape::SeriesClosed || shape == RowShape::SeriesOpen;
}

}  // namespace

// Changes to the flat rows go through the queue, so a run of them ends in one relayout, while a
// click on the arrow acts at once. The menu action and the list must exist before this is called.
void CtomeshelDlg::ConnectSeriesView() {
    connect(menu_.seriesView, &QAction::toggled, this, [this](bool on) { SetSeriesView(on); });
    connect(&list_->Rows(), &BookListModel::FlatRowsChanged, this,
            [this] { QueueSeriesRelayout(); });
    connect(list_, &CAnimeListCtrl1::SeriesArrowClicked, this,
            [this](int row) { ToggleSeries(row); });
}

// Switches the view for the menu and for callers in code alike. The menu's check mark is set even
// when the view is already in the wanted state. The selection is carried over by book id, since
// row numbers mean something else after the switch, and has to be read before series_ and the rows
// change.
void CtomeshelDlg::SetSeriesView(bool on) {
    {
        // setChecked emits toggled, which is connected to this method; unblocked, it would enter
        // it a second time before the outer call had switched anything.
        const QSignalBlocker quiet(menu_.seriesView);
        menu_.seriesView->setChecked(on);
    }
    if (series_.On() == on) return;
    // The books chosen stay chosen: in the series view the rows of their series.
    const std::vector<std::u16string> chosen = BooksOfRows(SelectedRows());
    series_.SetOn(on);
    // While the view is off, OnSearchTextChanged returns before it tells series_ about a search,
    // so a filter already set is passed on here.
    series_.SetSearching(list_->Rows().IsFiltered());
    QHeaderView* header = list_->horizontalHeader();
    if (on) {
        // The user's width is saved before the column is widened. A width of 150 becomes 200 and
        // one of 260 stays; switching off puts the saved width back.
        volumeColumnWidth_ = header->sectionSize(kVolumeColumn);
        header->resizeSection(kVolumeColumn,
                              std::max(volumeColumnWidth_, kSeriesVolumeColumnWidth));
        RelayoutSeries();
    } else {
        // A relayout still in the event queue finds the flag down and does nothing.
        seriesRelayoutQueued_ = false;
        // Book changes noted while the series view was on are written into the rows before the
        // plain list shows them.
        RewriteChangedBookRows();
        list_->Rows().ShowBooks();
        if (volumeColumnWidth_ > 0) header->resizeSection(kVolumeColumn, volumeColumnWidth_);
    }
    std::vector<std::u16string> identities;
    const BookRecords* books = SelectedTabBooks();
    if (on && books) {
        const SeriesLookup lookup(*books);
        for (const std::u16string& id : chosen) {
            // A book whose group is not a series has a row of its own, so it is looked for as a
            // book. Switching off needs no groups, since each chosen book has its own identity.
            const SeriesGroup* group = lookup.Holding(id);
            identities.push_back(group && group->IsSeries() ? u"s" + LeadId(*group) : u"b" + id);
        }
    } else {
        for (const std::u16string& id : chosen) identities.push_back(u"b" + id);
    }
    const std::unordered_map<std::u16string, int> rowOf = RowsByIdentity();
    std::vector<int> rows;
    for (const std::u16string& identity : identities) {
        const auto found = rowOf.find(identity);
        if (found != rowOf.end()) rows.push_back(found->second);
    }
    // Three chosen volumes of one series all lead to its row, so 4, 4, 4 becomes a single 4. The
    // sort is needed because unique drops only neighbours, and it makes the front the topmost row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    list_->SelectRows(rows);
    list_->ScrollToTopRow(0);
    if (!rows.empty()) list_->EnsureRowVisible(rows.front());
}

// Checks the range before asking for the shape, so callers may pass a row number such as -1.
bool CtomeshelDlg::IsSeriesRow(int row) const {
    const BookListModel& rows = list_->Rows();
    return rows.ShowsSeries() && row >= 0 && row < rows.rowCount() &&
           IsSeriesShape(rows.Shape(row));
}

// Names a row in a way that outlasts a relayout. A series row carries the id of its lead book, so
// the prefix keeps it apart from that book's own row: s and b before the same id are two different
// rows.
std::u16string CtomeshelDlg::RowIdentity(int row) const {
    std::u16string identity = IsSeriesRow(row) ? u"s" : u"b";
    identity += BookIdOfKey(list_->Rows().TextView(row, 0));
    return identity;
}

// If an identity occurs twice, the first row wins. The map holds row numbers and is out of date
// after the next relayout.
std::unordered_map<std::u16string, int> CtomeshelDlg::RowsByIdentity() const {
    std::unordered_map<std::u16string, int> rowOf;
    for (int row = 0; row < list_->Rows().rowCount(); ++row)
        rowOf.try_emplace(RowIdentity(row), row);
    return rowOf;
}

// Puts off the relayout until control is back in the event loop, and the flag folds further
// requests into the one waiting. The flag is looked at again when the call runs, because a direct
// RelayoutSeries or switching the view off may have settled it meanwhile.
void CtomeshelDlg::QueueSeriesRelayout() {
    if (!series_.On() || seriesRelayoutQueued_) return;
    seriesRelayoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (seriesRelayoutQueued_) RelayoutSeries();
        },
        Qt::QueuedConnection);
}

// Brings the rows of the books noted in seriesChangedBooks_ up to date from the selected tab's
// records. The notes are cleared even when the tab has no list.
void CtomeshelDlg::RewriteChangedBookRows() {
    BookRecords* books = SelectedTabBooks();
    if (books)
        list_->Rows().RewriteBookRows(seriesChangedBooks_, [books](const std::u16string& id) {
            return static_cast<const BookRecord*>(FindBook(*books, id));
        });
    seriesChangedBooks_.clear();
}

// Opening or closing a series shifts the rows below it, so selection and current row are
// remembered by identity before ShowSeries and looked up again after it. A chosen volume whose
// series is now closed has no row and drops out of the selection.
void CtomeshelDlg::RelayoutSeries() {
    seriesRelayoutQueued_ = false;
    if (!series_.On()) return;
    RewriteChangedBookRows();
    const BookRecords* books = SelectedTabBooks();
    const int top = list_->TopIndex();
    std::vector<std::u16string> chosen;
    for (int row : SelectedRows()) chosen.push_back(RowIdentity(row));
    const QModelIndex current = list_->currentIndex();
    const std::u16string currentIdentity =
        current.isValid() ? RowIdentity(current.row()) : std::u16string();

    BookListModel& rows = list_->Rows();
    // Before the All tab is there (at the start) no list is shown: the view waits for the
    // books to land.
    rows.ShowSeries(books ? series_.RowsOf(*books) : BookListModel::PreparedRows());

    const std::unordered_map<std::u16string, int> rowOf = RowsByIdentity();
    std::vector<int> again;
    for (const std::u16string& identity : chosen) {
        const auto found = rowOf.find(identity);
        if (found != rowOf.end()) again.push_back(found->second);
    }
    std::sort(again.begin(), again.end());
    // The current row stays current, last in the list given (SelectRows makes the last current).
    const auto currentAt = rowOf.find(currentIdentity);
    if (currentAt != rowOf.end() &&
        std::find(again.begin(), again.end(), currentAt->second) != again.end()) {
        // With rows 2, 5, 7 selected and 5 current, the list becomes 2, 7, 5.
        std::erase(again, currentAt->second);
        again.push_back(currentAt->second);
    }
    list_->SelectRows(again);
    // The top is restored as a row number, not by identity, so rows added or removed above it
    // change which book stands there.
    list_->ScrollToTopRow(top);
    // The first screen is there: the splash has nothing left to cover.
    if (rows.rowCount() > 0) HideSplash();
}

// Returns false when the row heads no series or its group is not found. The state is stored under
// the group's key rather than the row, so it holds through relayouts. Row numbers the caller took
// earlier may be wrong afterwards.
bool CtomeshelDlg::SetSeriesOpen(int row, bool open) {
    if (!IsSeriesRow(row)) return false;
    const BookRecords* books = SelectedTabBooks();
    if (!books) return false;
    const SeriesLookup lookup(*books);
    const SeriesGroup* group =
        lookup.LedBy(BookIdOfKey(list_->Rows().Text(row, 0).toStdU16String()));
    if (!group) return false;
    series_.SetOpen(group->key, open);
    RelayoutSeries();
    return true;
}

bool CtomeshelDlg::ToggleSeries(int row) {
    if (!IsSeriesRow(row)) return false;
    return SetSeriesOpen(row, list_->Rows().Shape(row) == RowShape::SeriesClosed);
}

// Acts only on a single selected row; false hands the key back to HandleKeyPress. With a series at
// row 3 and volumes at 4 to 6, ← on row 6 selects row 3, a second ← closes the series, and a third
// is declined and changes the tab.
bool CtomeshelDlg::HandleSeriesKey(int key) {
    if (!series_.On()) return false;
    const std::vector<int> selected = SelectedRows();
    if (selected.size() != 1) return false;
    const int row = selected.front();
    const RowShape shape = list_->Rows().Shape(row);
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ToggleSeries(row);
        case Qt::Key_Right:
            return shape == RowShape::SeriesClosed && SetSeriesOpen(row, true);
        case Qt::Key_Left:
            if (shape == RowShape::SeriesOpen) return SetSeriesOpen(row, false);
            if (shape == RowShape::Volume) {
                // To the series the volume is shown under.
                int above = row;
                while (above > 0 && !IsSeriesRow(above)) --above;
                list_->SelectRows({above});
                list_->EnsureRowVisible(above);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Turns rows into the books a command works on. A series row stands for its whole group, looked up
// in the tab's records and not in the rows, so volumes hidden by a closed series or a filter are
// included. The result keeps the order in which the books were first met.
std::vector<std::u16string> CtomeshelDlg::BooksOfRows(const std::vector<int>& rows) {
    const BookRecords* books = SelectedTabBooks();
    if (!list_->Rows().ShowsSeries() || !books) return IdsOfRows(rows);
    std::optional<SeriesLookup> lookup;
    std::vector<std::u16string> ids;
    for (int row : rows) {
        const std::u16string id = BookIdOfKey(list_->Rows().Text(row, 0).toStdU16String());
        if (!IsSeriesRow(row)) {
            ids.push_back(id);
            continue;
        }
        // The lookup is built from the whole tab, so it is made only at the first series row and
        // then reused.
        if (!lookup) lookup.emplace(*books);
        if (const SeriesGroup* group = lookup->LedBy(id))
            for (const BookRecord* book : group->books) ids.push_back(book->ID);
    }
    // A volume chosen with its series counts once.
    std::vector<std::u16string> once;
    std::unordered_map<std::u16string, bool> seen;
    for (std::u16string& id : ids)
        if (seen.try_emplace(id, true).second) once.push_back(std::move(id));
    return once;
}
