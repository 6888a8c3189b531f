/*
 * Opens the window with its timers run by hand and times the stall of its first update step. Open
 * waits for the scan, since that sets the step's timer, then advances the timers and lets
 * WaitForStep run the event loop until the step lands. WaitForStep needs the window that Open
 * makes.
 */
#include "bench/scale/open_window.h"

#include "bench/scale/event_loop_wait.h"
#include "bench/scale/stall_meter.h"
#include "platform/folder_tree.h"
#include "session/update_timers.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/tomeshel_dlg.h"

bool BenchShell::DeleteFolderTree(const std::filesystem::path& path) {
    return !path.empty() && RemoveFolderTree(path.lexically_normal());
}

bool OpenWindow::Open(int expectedRows) {
    DialogSeams seams;
    seams.timers = &timers;
    seams.prompter = &prompter;
    seams.splash = &splash;
    seams.shell = &shell;
    window = std::make_unique<CtomeshelDlg>(seams);
    window->OnInitDialog();
    // The scan lands through the event loop and sets the first step's timer.
    if (!WaitUntil([&] { return !window->UpdateWorkInFlight(); }, 300000)) return false;
    // Started after the scan has landed, so the scan's own stalls stay out of the figure.
    StallMeter meter;
    meter.Start();
    timers.Advance(kFirstUpdateDelayMs);
    const bool landed = WaitForStep(expectedRows);
    meter.Stop();
    if (landed) firstStepStallMs = meter.LongestMs();
    return landed;
}

// With expectedRows 0 the row test always holds, so the wait ends once no update work is in
// flight.
bool OpenWindow::WaitForStep(int expectedRows) {
    return WaitUntil(
        [&] {
            return !window->UpdateWorkInFlight() &&
                   window->List().Rows().rowCount() >= expectedRows;
        },
        300000);
}

// The window is null if Open never ran.
OpenWindow::~OpenWindow() {
    if (window) window->close();
}
