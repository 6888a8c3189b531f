#include "bench/scale/restart_stall.h"

#include <QAction>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bench/scale/action_stall.h"
#include "bench/scale/open_window.h"
#include "library/paths.h"
#include "ui/tomeshel_dlg.h"

namespace {

namespace fs = std::filesystem;

// A program folder beside the library's for the restart to empty: the settings, shelves and
// start-up index, a copy of every data file, and the covers through a link (the restart
// leaves covers alone).
fs::path CopyProgramFolder(const ScaleLibrary& library) {
    const fs::path copy = library.root / "restart-program";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const char* name : {"tomeshel.ini", "tomeshel.dat", "tomeshel.idx"})
        if (fs::exists(library.program / name)) fs::copy_file(library.program / name, copy / name);
    fs::copy(library.program / "data", copy / "data", fs::copy_options::recursive);
    fs::create_directory_symlink(library.program / "thumb", copy / "thumb");
    return copy;
}

bool HoldsFolders(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_directory(error)) return true;
    return false;
}

}  // namespace

Figure MeasureRestartStall(const ScaleLibrary& library) {
    const fs::path program = CopyProgramFolder(library);
    OverrideProgramFolder(program.u16string());
    Figure stall;
    {
        OpenWindow open;
        if (open.Open(library.books)) {
            CtomeshelDlg& window = *open.window;
            open.prompter.Answer(PromptAnswer::Yes);  // "start again from the beginning?"
            // The list shows books with data only: what comes back at once is the scan's
            // record of every book, their rows following their fetches.
            const double ms = StallOf([&] { window.Menu().restart->trigger(); },
                                      [&] {
                                          return !window.UpdateWorkInFlight() &&
                                                 window.State().BookList.size() ==
                                                     static_cast<std::size_t>(library.books);
                                      },
                                      100, 600000);
            if (ms >= 0 && !HoldsFolders(program / "data"))
                stall = {ms, -1};
            else
                std::fprintf(stderr, "the restart of %d books did not %s\n", library.books,
                             ms < 0 ? "list every book again" : "empty the data folder");
        } else {
            std::fprintf(stderr, "the window on the copy did not show %d rows\n", library.books);
        }
    }
    OverrideProgramFolder(library.program.u16string());
    std::error_code ignored;
    fs::remove_all(program, ignored);
    return stall;
}
