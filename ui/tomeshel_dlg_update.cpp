// The main window's side of the background update: the scan that starts it, the timer
// that drives it and the stop.
#include <QAction>

#include "library/paths.h"
#include "library/text.h"
#include "platform/timer_service.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/empty_list_notice.h"
#include "ui/step_runner.h"
#include "ui/tomeshel_dlg.h"

namespace {
const char16_t kUpdatingSuffix[] = u" - データのアップデート中...";

// Whether an index of this summary would show most of the books at the start.
bool IndexMayShowMost(const std::optional<StartIndexSummary>& summary) {
    return summary && summary->booksWithData > 0 &&
           std::size_t{summary->booksWithData} * 2 >= summary->listedBooks;
}
}  // namespace

void CtomeshelDlg::ScanContentFolder() {
    // The list is made anew: a step or a scan at work on the old one is given up.
    steps_->Drop(std::chrono::seconds(1));
    const std::uint64_t round = session_.StartScanRound();
    timers_->KillTimer(kRescanTimer);
    // No step before the scan has landed: it sets timer 1 itself.
    if (state_.UpdateTimerId != 0) timers_->KillTimer(state_.UpdateTimerId);
    setWindowTitle(QString::fromStdU16String(state_.BaseCaption + kUpdatingSuffix));
    state_.BookList.clear();
    list_->Rows().Clear();
    emptyNotice_.clear();  // nothing to say about the folder until it is listed
    list_->viewport()->update();
    // Listing thousands of folders and reading the shelves with their covers takes seconds on
    // a cold disk: it runs off the window's thread and lands between two commands.
    ScanRequest request;
    request.contentFolder = ContentFolder;
    request.shelfDataPath = state_.Paths.ShelfDataPath;
    request.readShelves = !state_.ShelfDataWasRead && state_.ShelfList.empty();
    // Only the run's first list can come from the index: later ones follow what the run did.
    request.readIndex = !session_.schedule.startIndexAsked;
    request.startIndexPath = state_.Paths.StartIndexPath;
    request.programFolder = ProgramFolder();
    // The reading app's catalogue gives the first screen of a library hardly fetched: it is read
    // beside the scan then, not after it (see LandScan).
    if (request.readIndex && !IndexMayShowMost(PeekStartIndex(PathFromText(request.startIndexPath),
                                                              request.programFolder)))
        timers_->SetTimer(kCatalogueTimer, kCatalogueDelayMs);
    session_.schedule.startIndexAsked = true;
    steps_->StartScan(std::move(request), [this, round](ScanOutcome&& outcome) {
        auto found = std::make_shared<ScanOutcome>(std::move(outcome));
        session_.gate.Arrive(LandingKind::Scan, round,
                             [this, found] { LandScan(std::move(*found)); });
    });
}

void CtomeshelDlg::LandScan(ScanOutcome&& outcome) {
    const ScanLanded landed = session_.LandScan(outcome, state_.Paths.ShelfDataPath, *this);
    emptyNotice_ = EmptyListNotice(outcome.listed, !state_.BookList.empty(), outcome.contentFolder);
    list_->viewport()->update();
    if (!outcome.listed) {
        // Nothing will run: the caption must not claim an update, and no step will come to
        // take the splash away.
        setWindowTitle(QString::fromStdU16String(state_.BaseCaption));
        HideSplash();
        // An update that was running goes on, finds the list empty and stops.
        if (state_.UpdateTimerId != 0)
            state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kFirstUpdateDelayMs);
        RefreshUpdateStatus();
        SweepLeftoversOnce();  // no step comes to start it
        // The folder is looked for again until it can be listed (a drive not mounted yet).
        contentWatch_->Release();
        timers_->SetTimer(kRescanTimer, kFolderLookMs);
        return;
    }
    WatchContentFolder();
    SetUpdateMenu(true);
    if (landed.indexed) ShowIndexedBooks(outcome, landed.coversKept);
    // What the catalogue read so far says of the books found; the catalogue itself is looked
    // at once the scan is in, or a moment later when the index gives the first screen (holds
    // most of the books: an index of a library hardly fetched shows little).
    AttachCatalogueNotesToLists();
    timers_->SetTimer(kCatalogueTimer,
                      landed.indexShowsMost ? kIndexedCatalogueDelayMs : kCatalogueDelayMs);
    // With the index the first step reads nothing: it need not wait for the window to settle.
    state_.UpdateTimerId =
        timers_->SetTimer(kUpdateTimer, session_.schedule.startIndex ? kIndexedFirstUpdateDelayMs
                                                                     : kFirstUpdateDelayMs);
    if (session_.schedule.stopAfterScan)
        StopUpdate();  // the stop came while the scan was on its way
    // The first step's reading starts while its timer runs.
    if (state_.UpdateTimerId != 0)
        steps_->Prefetch(DataFilesToRead(state_.BookList, session_.schedule.startIndex.get()));
    // A list shown from the index is checked against the folder: what differs lands as the
    // watch's listings do.
    if (outcome.fromIndex) ListContentAgain(std::move(outcome.fromIndex));
    RefreshUpdateStatus();
}

void CtomeshelDlg::ShowIndexedBooks(ScanOutcome& outcome, bool coversKept) {
    // The books the index held came with their data: the All tab shows them as the first
    // step would have landed them.
    if (SelectedTab() == 0) {
        if (coversKept && outcome.indexedRows)
            list_->Rows().ReplaceWith(std::move(*outcome.indexedRows));
        else
            list_->Rows().ReplaceWith(BookListModel::PrepareLandedRows(state_.BookList));
        // The first screen is there: the splash has nothing left to cover.
        if (list_->Rows().rowCount() > 0) HideSplash();
    }
    // Shelf copies put there before their book had data take what the index gave.
    BeginLandingBooks();
    session_.shelfCopies.LandedAll(state_.ShelfList, state_.BookList);
    FinishLandingBooks();
}

void CtomeshelDlg::OnTimer(int id) {
    if (id != 0 && id == state_.UpdateTimerId) {
        timers_->KillTimer(state_.UpdateTimerId);
        // A command re-armed the timer while the scan was on its way; the scan's landing sets it.
        if (session_.gate.OnItsWay(LandingKind::Scan)) return;
        StartUpdateStep();
    } else if (id != 0 && id == state_.ScrollTimerId) {
        TrackScrollPosition();
    } else if (id == kRescanTimer) {
        timers_->KillTimer(kRescanTimer);
        ListContentAgain();
    } else if (id == kCoverCheckTimer) {
        timers_->KillTimer(kCoverCheckTimer);
        session_.schedule.coverCheckDue = true;
        CheckCoversWhenFree();
    } else if (id == kCatalogueTimer) {
        timers_->KillTimer(kCatalogueTimer);
        WatchCatalogue();
    } else if (id == kStatusTimer) {
        RefreshUpdateStatus();
    }
}

// The step's reading and fetching run off the window's thread; the window goes on answering
// and the step lands between two commands.
void CtomeshelDlg::StartUpdateStep() {
    // A look at the covers never holds a step up: it gives way, and is made again after it.
    if (session_.schedule.coverCheckLanding && steps_->Busy()) {
        steps_->Drop(std::chrono::seconds(1));
        session_.landing.reset();
        session_.schedule.coverCheckLanding = false;
        session_.schedule.coverCheckDue = true;
        session_.gate.Drop(LandingKind::StepPart);
    }
    if (steps_->Busy()) {
        // The last step, held up by a command, is still reading: it keeps its turn.
        state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kUpdateIntervalMs);
        return;
    }
    session_.landing = std::make_unique<StepLanding>(state_.BookList, *this);
    // The index serves the first step alone; its books are checked once that step has landed.
    std::vector<StepBook> plan = PlanStep(state_.BookList, session_.schedule.startIndex.get());
    if (session_.schedule.startIndex) session_.schedule.checkDue = true;
    session_.schedule.startIndex.reset();
    steps_->Start(std::move(plan), ExpectStep());
}

StepRunner::Landing CtomeshelDlg::ExpectStep() {
    // A command at work (a dialog of its own runs the event loop) holds the parts that come
    // meanwhile: they land once it is done.
    const std::uint64_t round = session_.gate.Expect(LandingKind::StepPart);
    return [this, round](std::vector<StepEvent>&& events, bool ended, std::optional<bool> more) {
        struct Part {
            std::vector<StepEvent> events;
            bool ended;
            std::optional<bool> more;
        };
        auto part = std::make_shared<Part>(Part{std::move(events), ended, more});
        session_.gate.Arrive(
            LandingKind::StepPart, round,
            [this, part] { LandStep(std::move(part->events), part->ended, part->more); }, ended);
    };
}

void CtomeshelDlg::LandStep(std::vector<StepEvent>&& events, bool ended, std::optional<bool> more) {
    rowsById_.reset();
    list_->Rows().BeginBatch();
    BeginLandingBooks();
    if (!session_.landing) session_.landing = std::make_unique<StepLanding>(state_.BookList, *this);
    for (StepEvent& event : events) {
        session_.NoteFetchOutcome(event.kind);
        session_.landing->Apply(std::move(event));
    }
    if (ended) session_.landing.reset();
    list_->Rows().EndBatch();
    rowsById_.reset();
    FinishLandingBooks();
    // A cover downloaded for a row already shown appears without waiting for a repaint.
    list_->viewport()->update();
    // A step cut short by a command, or one that ends after the update was stopped, leaves
    // the timer as the command set it.
    if (ended && more.has_value() && state_.UpdateTimerId != 0) {
        if (*more)
            state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kUpdateIntervalMs);
        else {
            StopUpdate();
            session_.schedule.updateRanOut = true;
        }
    }
    // A step that ran to its end has had its say, whatever it fetched: the splash must not
    // stay over the list when the store cannot be reached (the status line tells why).
    if (ended && more.has_value()) HideSplash();
    // Counting 20,000 books for every thousand landed would slow the landing down; the status
    // timer shows the count meanwhile.
    if (ended) RefreshUpdateStatus();
    if (ended && session_.schedule.checkLanding) {
        session_.schedule.checkLanding = false;
        session_.schedule.dataCheckPending = false;  // every book shows what its file holds
    }
    if (ended && session_.schedule.coverCheckLanding) AfterCoverCheckLanded();
    if (ended) AfterStepLanded();
}

void CtomeshelDlg::AfterStepLanded() {
    session_.schedule.indexLanded = true;
    if (session_.schedule.checkDue && !steps_->Busy()) {
        session_.schedule.checkDue = false;
        session_.schedule.checkLanding = true;
        steps_->StartCheck(PlanDataFileCheck(state_.BookList), ExpectStep());
    }
    // The check of every book comes right after the first step: the index waits for it.
    if (!session_.schedule.checkLanding)
        session_.indexSaver.SaveSoon(
            PathFromText(state_.Paths.StartIndexPath), state_.BookList, ProgramFolder(),
            session_.schedule.listingOrigin ? &*session_.schedule.listingOrigin : nullptr);
    // The start-up is done once the first step (and the index's check) has landed.
    if (!session_.schedule.checkDue && !steps_->Busy()) SweepLeftoversOnce();
    CheckCoversWhenFree();
}

void CtomeshelDlg::Hold() {
    session_.gate.Hold();
    steps_->StopNetwork();
    // A command may change a data file: the step reads it again rather than land what was
    // read before.
    steps_->ForgetPrefetch();
}

void CtomeshelDlg::Release() {
    if (!session_.gate.Held()) return;
    // What came while the command worked lands now, in the order it came.
    session_.gate.Release();
    CheckCoversWhenFree();
}

void CtomeshelDlg::ResumeRanOutUpdate() {
    session_.schedule.updateRanOut = false;
    setWindowTitle(QString::fromStdU16String(state_.BaseCaption + kUpdatingSuffix));
    SetUpdateMenu(true);
    state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kFirstUpdateDelayMs);
}

bool CtomeshelDlg::UpdateWorkInFlight() const { return session_.WorkInFlight(steps_->Busy()); }

void CtomeshelDlg::StopUpdate() {
    // A download in flight is given up; what the step read until then still lands.
    steps_->StopNetwork();
    // A scan on its way still lands its books and shelves, and the update stops right after.
    session_.schedule.stopAfterScan = session_.gate.OnItsWay(LandingKind::Scan);
    steps_->ForgetPrefetch();  // no step comes to take it
    setWindowTitle(QString::fromStdU16String(state_.BaseCaption));
    if (state_.UpdateTimerId != 0) {
        timers_->KillTimer(state_.UpdateTimerId);
        state_.UpdateTimerId = 0;
    }
    SetUpdateMenu(false);
    RefreshUpdateStatus();
}

void CtomeshelDlg::SetUpdateMenu(bool running) {
    menu_.startUpdate->setEnabled(!running);
    menu_.stopUpdate->setEnabled(running);
}

void CtomeshelDlg::HideSplash() {
    // It goes once, and for good: the first screen, or the first step, has come.
    if (splashHidden_ || !splash_) return;
    splashHidden_ = true;
    splash_->Hide();
}
