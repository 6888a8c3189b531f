// The main window and the covers folder while the program runs: a cover file removed (by the
// user, by a cleaner) is downloaded again in the same run, also after the update had run out
// of books.
#include "fetch/data_file_check.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/timer_service.h"
#include "session/content_watch.h"
#include "ui/step_runner.h"
#include "ui/tomeshel_dlg.h"

void CtomeshelDlg::WatchCoverFolder() {
    // The folder itself is the program's: its parent, the program folder, changes with every
    // save and tells nothing about covers.
    coverWatch_->Watch(
        PathFromText(ThumbFolder()).parent_path(), [this] { OnCoverFolderChanged(); }, false);
}

void CtomeshelDlg::OnCoverFolderChanged() {
    if (shutDown_) return;
    // A download writes its file over a moment, and a user removes covers in a batch.
    timers_->SetTimer(kCoverCheckTimer, kCoverCheckSettleMs);
}

void CtomeshelDlg::CheckCoversWhenFree() {
    // The look goes the way of a step, and waits as a listing does for nothing else to hold
    // the list: a step or a check at work or waiting to land, a scan, a command. It also waits
    // for the start-up's first step, whose reading ahead it would throw away.
    if (!coverCheckDue_ || shutDown_ || !indexLanded_ || gate_.Held() ||
        gate_.OnItsWay(LandingKind::Scan) || steps_->Busy() ||
        gate_.OnItsWay(LandingKind::StepPart) || checkDue_)
        return;
    coverCheckDue_ = false;
    coverCheckLanding_ = true;
    steps_->StartCheck(PlanCoverFileCheck(state_.BookList), ExpectStep());
}

void CtomeshelDlg::AfterCoverCheckLanded() {
    coverCheckLanding_ = false;
    // A cover found gone is due; an update that had run out of books starts again for it.
    if (state_.UpdateTimerId != 0 || !updateRanOut_) return;
    for (const BookRecord& record : state_.BookList) {
        if (record.coverdue == 1) {
            ResumeRanOutUpdate();
            return;
        }
    }
}
