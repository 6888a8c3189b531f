// The main window's side of the background update: the scan that starts it, the timer
// that drives it and the stop.
#include <QAction>

#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "platform/timer_service.h"
#include "scan/content_scan.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/tomeshel_dlg.h"

namespace {
const char16_t kUpdatingSuffix[] = u" - データのアップデート中...";
}  // namespace

void CtomeshelDlg::ScanContentFolder() {
    setWindowTitle(QString::fromStdU16String(state_.BaseCaption + kUpdatingSuffix));
    state_.BookList.clear();
    list_->Rows().Clear();
    if (!ListBookFolders(ContentFolder, state_.BookList)) {
        // Nothing will run: the caption must not claim an update, and no step will come to
        // take the splash away.
        setWindowTitle(QString::fromStdU16String(state_.BaseCaption));
        HideSplash();
        return;
    }
    SetUpdateMenu(true);
    if (LoadShelfData(state_.Paths.ShelfDataPath, state_.ShelfList, *this))
        state_.ShelfDataWasRead = true;
    state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kFirstUpdateDelayMs);
}

void CtomeshelDlg::OnTimer(int id) {
    if (id != 0 && id == state_.UpdateTimerId) {
        timers_->KillTimer(state_.UpdateTimerId);
        // The rows of one step reach the view together.
        list_->Rows().BeginBatch();
        const bool more = UpdateStep(state_.BookList, *this);
        list_->Rows().EndBatch();
        // A cover downloaded for a row already shown appears without waiting for a repaint.
        list_->viewport()->update();
        if (more)
            state_.UpdateTimerId = timers_->SetTimer(kUpdateTimer, kUpdateIntervalMs);
        else
            StopUpdate();
    } else if (id != 0 && id == state_.ScrollTimerId) {
        TrackScrollPosition();
    }
}

void CtomeshelDlg::StopUpdate() {
    setWindowTitle(QString::fromStdU16String(state_.BaseCaption));
    if (state_.UpdateTimerId != 0) {
        timers_->KillTimer(state_.UpdateTimerId);
        state_.UpdateTimerId = 0;
    }
    SetUpdateMenu(false);
}

void CtomeshelDlg::SetUpdateMenu(bool running) {
    menu_.startUpdate->setEnabled(!running);
    menu_.stopUpdate->setEnabled(running);
}

void CtomeshelDlg::HideSplash() {
    if (splash_) splash_->Hide();
}
