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
    // The look goes the way of a step, when the session's rule lets it start.
    if (shutDown_ || !session_.CoverLookMayStart(steps_->Busy())) return;
    session_.schedule.coverCheckDue = false;
    session_.schedule.coverCheckLanding = true;
    steps_->StartCheck(PlanCoverFileCheck(state_.BookList), ExpectStep());
}

void CtomeshelDlg::AfterCoverCheckLanded() {
    session_.schedule.coverCheckLanding = false;
    // A cover found gone is due; an update that had run out of books starts again for it.
    if (state_.UpdateTimerId != 0 || !session_.schedule.updateRanOut) return;
    for (const BookRecord& record : state_.BookList) {
        if (record.coverdue == 1) {
            ResumeRanOutUpdate();
            return;
        }
    }
}
