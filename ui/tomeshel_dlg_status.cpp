// The update's status text beside the search field, brought up to date once a second and
// whenever the update takes a step, stops or starts.
#include "fetch/https_client.h"
#include "platform/timer_service.h"
#include "session/update_status.h"
#include "ui/elided_label.h"
#include "ui/tomeshel_dlg.h"

void CtomeshelDlg::RefreshUpdateStatus() {
    UpdateProgress progress;
    for (const BookRecord& record : state_.BookList) {
        ++progress.total;
        if (record.getted != 0)
            ++progress.fetched;
        else if (record.stored == 1)
            ++progress.stored;
    }
    progress.running = state_.UpdateTimerId != 0;
    progress.storeUnreached = session_.trouble.storeUnreached;
    // A step at work off the window's thread is the fetch itself: 0:00.
    if (progress.running)
        progress.nextStepMs = UpdateWorkInFlight() ? 0 : timers_->RemainingMs(kUpdateTimer);
    std::u16string text = UpdateStatusText(progress, CurrentProxyTrouble());
    if (session_.trouble.contentUnreadable)
        text = u"Kindle のコンテンツフォルダを読めません" + (text.empty() ? u"" : u" ・ " + text);
    // setText repaints only when the text differs.
    updateStatus_->setText(QString::fromStdU16String(text));
}
