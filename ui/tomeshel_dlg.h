#pragma once

#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fetch/book_id.h"
#include "fetch/catalogue_notes.h"
#include "fetch/update_engine.h"
#include "library/shelf_data_file.h"
#include "session/content_watch.h"
#include "session/library_session.h"
#include "session/start_index_saver.h"
#include "ui/context_menu.h"
#include "ui/dialog_seams.h"
#include "ui/dialog_state.h"
#include "ui/folder_scan.h"
#include "ui/main_menu.h"
#include "ui/series_rows.h"
#include "ui/step_runner.h"
#include "ui/widget_placement.h"

class CAnimeListCtrl1;
class CatalogueCovers;
class CatalogueWatch;

class QMenu;
class QModelIndex;
class ElidedLabel;
class QPushButton;
class SearchField;
class QTabBar;
class ShelfTabControl;

// The main window: the menu, the ▲ ▼ buttons, the tab control with the cover list over it,
// and the values behind them. Construct it, call OnInitDialog() (which places, shows and
// scans), then let it run; closing it saves the settings and the shelves.
class CtomeshelDlg : public QDialog, public UpdateView, public ShelfLoadSink, private UpdateHold {
    Q_OBJECT
public:
    explicit CtomeshelDlg(const DialogSeams& seams = {}, QWidget* parent = nullptr);
    ~CtomeshelDlg() override;

    // Start-up: paths, settings and placement, the new badge, the All tab, the layout,
    // the caption, the scan and the scroll timer.
    void OnInitDialog();
    void LayoutControls();

    // List filling and tabs.
    void InsertBookRow(const BookRecord& record) override;
    void ShowChangedBook(const BookRecord& record) override;
    void RefreshList(const BookRecords& list);
    std::u16string BookIdOfRow(int row) const;
    void SelectPreviousTab();
    void SelectNextTab();
    void TrackScrollPosition();

    // The background update.
    void OnTimer(int id);
    void StopUpdate();
    void ScanContentFolder();
    int SelectedTab() const override;
    void HideSplash() override;
    // True while an update step or the scan works off the window's thread and has not landed.
    bool UpdateWorkInFlight() const;

    void ShowVersion();
    void ExportList();

    // The series view: the list grouped by series, a series row opened to show its volumes.
    void SetSeriesView(bool on);
    bool SeriesViewOn() const { return series_.On(); }
    // Opens or closes the series of a series row; false for any other row.
    bool SetSeriesOpen(int row, bool open);
    bool ToggleSeries(int row);

    // The shelves: create, rename, delete, reorder. Each change is saved at once.
    void NewShelf();
    void RenameShelf();
    void DeleteShelf();
    void ReorderShelves();

    // Books on shelves: the selected rows (ascending), putting their books on the k-th shelf,
    // taking them off the shelf shown, moving them within it, sorting by a column.
    std::vector<int> SelectedRows() const;
    void MoveToShelf(int k);
    void RemoveFromShelf();
    void MoveBooksUp();
    void MoveBooksDown();
    void SortByColumn(int column);

    // Keys, mouse and opening books.
    void SelectPreviousRow();
    void SelectNextRow();
    void OpenSelectedBook();
    void OpenBookFile(const BookRecord& record);
    void OnListDoubleClick(int row, int column);
    // The context menu for the present selection and tab; ShowContextMenu runs it.
    std::unique_ptr<QMenu> BuildContextMenu();
    void ShowContextMenu(const QPoint& globalPosition);
    const BookCommands& Commands() const { return commands_; }

    // Data commands.
    void RefetchBook();
    void RestartFromScratch();
    void EditSettings();
    void EditBookData();
    void KeepCommentOfBookWithoutData(int row, BookRecord& record, const std::u16string& comment);
    // Keeps the comment of a book without data for its fetch; false when it could not.
    bool KeepCommentForFetch(const BookRecord& record);

    // The search field and the update's status text, right of ▼.
    void RefreshUpdateStatus();
    SearchField& SearchBox() { return *searchField_; }
    const ElidedLabel& UpdateStatusLabel() const { return *updateStatus_; }

    DialogState& State() { return state_; }
    const DialogState& State() const { return state_; }
    CAnimeListCtrl1& List() { return *list_; }
    QTabBar& TabBar();
    ShelfTabControl& TabControl() { return *tabControl_; }
    const MainMenu& Menu() const { return menu_; }
    TimerService& Timers() { return *timers_; }
    Prompter& Prompts() { return *prompter_; }
    ShellActions& Shell() { return *shell_; }
    ModalRunner& Modals() { return *modals_; }

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // ShelfLoadSink
    void AddShelfTab(const std::u16string& name) override;
    ImageHandle CoverFor(const std::u16string& id) override;
    // UpdateHold
    void Hold() override;
    void Release() override;

    void StartUpdateStep();
    // The landing of the step, check or covers look about to start, through the gate.
    StepRunner::Landing ExpectStep();
    void LandScan(ScanOutcome&& outcome);
    void ShowIndexedBooks(ScanOutcome& outcome, bool coversKept);
    void LandStep(std::vector<StepEvent>&& events, bool ended, std::optional<bool> more);
    // After a step (or the check) has landed: the check once the list came from the index,
    // and the index brought up to date.
    void AfterStepLanded();
    // Removes what saves killed in earlier runs left, once a run, off the window's thread.
    void SweepLeftoversOnce();

    void BuildControls();
    void BuildSearchRow();
    void PlaceSearchRow(int right);
    void OnSearchTextChanged(const QString& text);
    void ConnectCommands();
    void ConnectSeriesView();
    void OnTabSelChange();
    void RearmTimers();
    void SelectTabByKey(int tab);
    // The remembered top row of tab i, or nullptr when the tab has no list.
    std::int32_t* RememberedTop(int tab);
    void SetUpdateMenu(bool running);
    void Shutdown();
    // Data commands: the first selected row (-1 for none) and the record it shows in the
    // selected tab's list (nullptr for none).
    int FirstSelectedRow() const;
    BookRecord* SelectedBook(int& row);

    // Keys seen before the control with the focus gets them; true when swallowed.
    bool HandleKeyPress(QKeyEvent* event);
    bool HandleKeyRelease(QKeyEvent* event);
    // Shows a tab's list and selects the tab, as a switch by key does.
    void ShowTab(int tab);
    // The list of the selected tab and the book a row shows in it.
    BookRecords* SelectedTabBooks();
    BookRecord* BookOfRow(int row);
    std::vector<std::u16string> RowIds() const;
    std::vector<std::u16string> IdsOfRows(const std::vector<int>& rows) const;
    void SelectRowsShowing(const std::vector<std::u16string>& ids);
    void MoveSelectedBooks(bool up);
    void MoveSelectedSeries(ShelfRecord& shelf, const std::vector<int>& rows, bool up);
    // Takes the rows of books gone from the list shown.
    void RemoveRowsOfBooks(const std::vector<int>& rows, const std::vector<std::u16string>& ids);
    // The series view's rows made again from the tab's list, keeping the selection and the top
    // row; queued while the book rows change, so that a landing is shown once it is whole.
    void RelayoutSeries();
    void QueueSeriesRelayout();
    // Rewrites the book rows of the books whose data changed while the series view showed.
    void RewriteChangedBookRows();
    // What a row stands for, kept over the rows made again: its book, or its series.
    std::u16string RowIdentity(int row) const;
    // Every row shown by its identity (the first row of each).
    std::unordered_map<std::u16string, int> RowsByIdentity() const;
    // The books of the rows, a series row standing for all its volumes (in volume order).
    std::vector<std::u16string> BooksOfRows(const std::vector<int>& rows);
    // The keys of the series view that act on the selected row; true when swallowed.
    bool HandleSeriesKey(int key);
    bool IsSeriesRow(int row) const;
    // Writes the shelves after a change; a failure is reported and the next change or the
    // close tries again.
    void SaveShelvesAfterChange();
    // Merges the stored shelves in before the first change when no scan has read them.
    void ReadStoredShelvesBeforeChange();
    // UpdateView: the check found the book's data file changed; every record takes it.
    void ShowCheckedBook(const BookRecord& record) override;
    // Reads the data files of the books that the check of the start-up index may not have
    // reached yet, so that a command works on what the files hold.
    void FreshenBeforeCommand(const std::vector<std::u16string>& ids);
    // After a command wrote the book's data file (or kept its comment): a failure is told and
    // a copy of the data is kept to be written again.
    void NoteBookDataWritten(const BookRecord& record, bool written);
    // Writes the data files that could not be written before; at the close (tellUser) what
    // still fails is named in a message. True when none is left.
    bool SaveUnsavedBookData(bool tellUser);
    // What to write for unsaved data: the copy, or the book's record once the book's data
    // landed over a copy that waited for them.
    const BookRecord& DataToSave(const BookRecord& unsaved) const;
    // A record that takes the book's data from its data file or the store takes the unsaved
    // data over them: they are the newer ones.
    void TakeUnsavedData(BookRecord& record) const;
    // After the restart removed the data files: the comments of the data that could not be
    // written are kept for the books' next fetch; the data of a book whose data file stayed
    // stay to be written into it.
    void KeepUnsavedBookData(const std::vector<BookId>& stayed);

    // The reading app's catalogue: watched from the content folder's cache folder, its notes
    // given to every record and shown; held while a command works.
    void WatchCatalogue();
    void OnCatalogueNotes(CatalogueNotes&& notes);
    void LandCatalogueNotes(CatalogueNotes&& notes);
    void AttachCatalogueNotesToLists();
    void ShowNoteChanges(const NoteChanges& changes, const BookRecords& list, bool allTab);
    ImageHandle CatalogueCoverOf(const std::u16string& id);
    // UpdateView: a book's data landed; a row it had shows them once the part has landed.
    void ShowLandedBook(BookRecord& record, bool hadRow) override;
    void BeginLandingBooks();
    void FinishLandingBooks();
    // Reads the data files of books shown from the catalogue that the update has not read yet.
    void LoadStoredBooksBeforeCommand(const std::vector<std::u16string>& ids);

    // The content folder while the program runs: watched, listed again once its changes have
    // settled, and the listing landed when no step, scan or command is at work.
    void WatchContentFolder();
    void OnContentChanged();
    void ListContentAgain(EarlierDates earlier = nullptr);
    void LandListing(ContentListing&& listing);
    // New books, or covers to download, came while the update had run out of books: it starts
    // again for them.
    void ResumeRanOutUpdate();

    // The covers folder while the program runs: a cover file removed is downloaded again.
    void WatchCoverFolder();
    void OnCoverFolderChanged();
    void CheckCoversWhenFree();
    void AfterCoverCheckLanded();

    // The library's lists and its side of the work off the window's thread: the gate
    // everything lands through, the update's schedule, the step landing in flight, the
    // catalogue's notes. Before state_, which refers to its lists.
    LibrarySession session_;
    DialogState state_;
    std::unique_ptr<TimerService> ownTimers_;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<ShellActions> ownShell_;
    std::unique_ptr<SplashView> ownSplash_;
    std::unique_ptr<StepRunner> ownSteps_;
    std::unique_ptr<ModalRunner> ownModals_;
    TimerService* timers_;
    Prompter* prompter_;
    ShellActions* shell_;
    SplashView* splash_;
    StepRunner* steps_;

    // Rows by book ID while a batch of books lands (no row comes or goes meanwhile).
    std::optional<std::unordered_multimap<std::u16string, int>> rowsById_;
    ModalRunner* modals_;

    std::unique_ptr<CatalogueWatch> ownCatalogue_;
    CatalogueWatch* catalogue_;
    std::unique_ptr<CatalogueCovers> catalogueCovers_;

    std::unique_ptr<ContentLister> ownLister_;
    ContentLister* lister_;
    FolderWatch* contentWatch_ = nullptr;  // a child of the window
    FolderWatch* coverWatch_ = nullptr;    // the covers folder; a child of the window
    bool splashHidden_ = false;

    WidgetPlacement placement_;
    MainMenu menu_;
    BookCommands commands_;
    QWidget* client_ = nullptr;
    QPushButton* upButton_ = nullptr;
    QPushButton* downButton_ = nullptr;
    ShelfTabControl* tabControl_ = nullptr;
    CAnimeListCtrl1* list_ = nullptr;
    SearchField* searchField_ = nullptr;
    ElidedLabel* updateStatus_ = nullptr;
    bool initialised_ = false;
    bool shutDown_ = false;
    // What the All tab's list says while it is empty (why, and where to look).
    QStringList emptyNotice_;
    SeriesRows series_;
    bool seriesRelayoutQueued_ = false;
    // Books whose data changed while the series view showed, their book rows not yet rewritten.
    std::unordered_set<std::u16string> seriesChangedBooks_;
    int volumeColumnWidth_ = 0;  // the 巻 column's width before the series view widened it
};
