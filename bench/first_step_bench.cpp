// Times the main window's first update step over a library of 20,000 books fetched in an
// earlier run, until every row is in the list, and reports the cover memory it holds.
//
//   first_step_bench [--books N] [--runs N] [--library DIR]
//
// The library (content folder, data/ and thumb/ with small JPEG covers) is made once in a
// temporary folder and reused by later runs.

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fetch/cover_cache.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/dialog_seams.h"
#include "ui/tomeshel_dlg.h"

namespace {

namespace fs = std::filesystem;

class NoSplash : public SplashView {
public:
    void Hide() override {}
};

std::u16string BookId(int index) {
    std::u16string id = IntToText(index);
    return u"B" + std::u16string(9 - std::min<std::size_t>(9, id.size()), u'0') + id;
}

// Makes the library under root unless a complete one is there already.
void MakeLibrary(const fs::path& root, int books) {
    const fs::path done = root / "complete";
    if (fs::exists(done)) return;
    std::printf("making a library of %d books in %s ...\n", books, root.c_str());
    fs::remove_all(root);
    const fs::path program = root / "program";
    const fs::path content = root / "content";
    fs::create_directories(program / "data");
    fs::create_directories(program / "thumb");
    fs::create_directories(content);
    std::vector<std::string> covers;
    for (int shade = 0; shade < 8; ++shade)
        covers.push_back(JpegBytes(300, 450, QColor::fromHsv(shade * 37 % 360, 120, 200), 60));

    for (int i = 0; i < books; ++i) {
        const std::u16string id = BookId(i);
        const fs::path idPath(id);
        fs::create_directory(content / (idPath.string() + "_EBOK"));
        fs::create_directory(program / "data" / idPath);
        const std::u16string title = u"架空の物語 第" + IntToText(i % 50 + 1) + u"集";
        WriteBytes(
            program / "data" / idPath / "data.txt",
            Utf8(u"headline = " + title + u" | 作者" + IntToText(i % 997) + u" | 本\r\ntitle = " +
                 title + u"\r\nnumber = " + IntToText(i % 50 + 1) + u"\r\nauthor = 作者" +
                 IntToText(i % 997) + u"\r\n\r\nthumburl = https://m.media-amazon.com/images/I/" +
                 id + u".jpg\r\ncomment = \r\n"));
        WriteBytes(program / "thumb" / (idPath.string() + ".jpg"), covers[i % covers.size()]);
    }
    WriteBytes(program / "tomeshel.ini",
               Utf16Le(u"x = 0\r\ny = 0\r\nwidth = 1000\r\nheight = 800\r\ncontent-path = " +
                       content.u16string() + u"\r\n"));
    WriteBytes(done, "");
}

struct RunFigures {
    double scanMs = 0;
    double stepMs = 0;
    double stepCpuMs = 0;  // this process's processor time, less disturbed by other load
    double paintMs = 0;
    int rows = 0;
    int liveImages = 0;
    long long decodedBytesAfterStep = 0;
    long long decodedBytesAfterPaint = 0;
};

RunFigures RunOnce() {
    ManualTimerService timers;
    ScriptedPrompter prompter;
    NoSplash splash;
    DialogSeams seams;
    seams.timers = &timers;
    seams.prompter = &prompter;
    seams.splash = &splash;
    RunFigures figures;

    auto window = std::make_unique<CtomeshelDlg>(seams);
    QElapsedTimer clock;
    clock.start();
    window->OnInitDialog();
    // The scan lands through the event loop.
    while (window->UpdateWorkInFlight())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    figures.scanMs = clock.nsecsElapsed() / 1e6;

    // The first tick runs the step; it ends when every row is in the list.
    clock.restart();
    const std::clock_t cpuStart = std::clock();
    timers.Advance(100);
    // The step reads off the window's thread and lands through the event loop.
    while (window->UpdateWorkInFlight())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    figures.stepMs = clock.nsecsElapsed() / 1e6;
    figures.stepCpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    figures.rows = window->List().Rows().rowCount();
    figures.liveImages = LiveImageCount();
    figures.decodedBytesAfterStep = DecodedImageBytes();

    // The first paint of the full list decodes the covers of the visible rows only.
    clock.restart();
    const QPixmap shot = window->grab();
    // A paint may leave some covers for the next; the figure is for the whole screen.
    while (window->List().CoversPending()) {
        QPixmap rest(window->List().viewport()->size());
        window->List().viewport()->render(&rest, QPoint(), window->List().PendingCoverArea());
    }
    figures.paintMs = clock.nsecsElapsed() / 1e6;
    figures.decodedBytesAfterPaint = DecodedImageBytes();

    window->close();
    return figures;
}

int ArgValue(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int books = ArgValue(argc, argv, "--books", 20000);
    const int runs = std::max(1, ArgValue(argc, argv, "--runs", 3));
    fs::path root = fs::temp_directory_path() / ("tomeshel-bench-" + std::to_string(books));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--library") root = argv[i + 1];

    MakeLibrary(root, books);
    OverrideProgramFolder((root / "program").u16string());

    std::vector<double> steps;
    for (int run = 1; run <= runs; ++run) {
        const RunFigures f = RunOnce();
        steps.push_back(f.stepMs);
        std::printf(
            "run %d: scan %.1f ms, first step %.1f ms (%.1f ms processor time, %d rows), first "
            "paint %.1f ms; "
            "%d images held, decoded cover pixels %.1f KiB after the step, %.1f KiB after "
            "the paint\n",
            run, f.scanMs, f.stepMs, f.stepCpuMs, f.rows, f.paintMs, f.liveImages,
            f.decodedBytesAfterStep / 1024.0, f.decodedBytesAfterPaint / 1024.0);
        if (f.rows != books) {
            std::fprintf(stderr, "expected %d rows, got %d\n", books, f.rows);
            return 1;
        }
    }
    std::sort(steps.begin(), steps.end());
    std::printf("first step over %d books: median %.1f ms, best %.1f ms\n", books,
                steps[steps.size() / 2], steps.front());
    return 0;
}
