// The scale benchmark: the program's own code on generated libraries of 1,000, 5,000 and
// 20,000 books, each figure beside the floor of the same work measured in the same run.
//
//   scale_bench [--sizes 1000,5000,20000] [--root DIR] [--no-cold] [--runs N]
//
// Libraries are made once under DIR (default: the temporary folder) and reused. Cold start-up
// figures need root, for emptying the file cache; without it they are left out. The start-up
// runs the program's window in a child process of this executable.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/scale/floors.h"
#include "bench/scale/library_maker.h"
#include "bench/scale/scale_hooks.h"
#include "bench/scale/scale_options.h"
#include "bench/scale/stall_meter.h"
#include "bench/scale/watch_figures.h"
#include "fetch/cover_cache.h"
#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/shell_actions.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_prompter.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/cover_row_delegate.h"
#include "ui/dialog_seams.h"
#include "ui/list_metrics.h"
#include "ui/tomeshel_dlg.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct SizeResults {
    int books = 0;
    Figure startWarm, startCold;
    double rssWarmMb = -1, rssColdMb = -1;
    Figure stallStart, stallFetch;  // floor: none
    Figure refill, paintFirst, paintAgain;
    Figure sortTitleAll, sortVolumeAll, sortTitleShelf, sortVolumeShelf;
    Figure save, load;
    Figure move;
    Figure search;
    Figure exportCsv;
    WatchFigures watch;
};

class NoSplash : public SplashView {
public:
    void Hide() override {}
};

// The desktop as the export sees it: the save dialog answers with a path set beforehand, as if
// the user had picked it there at once; the shell's other requests are not made here.
class SavePathShell : public ShellActions {
public:
    std::filesystem::path savePath;

    OpenFileResult OpenFile(const std::filesystem::path&) override {
        return OpenFileResult::NotStarted;
    }
    bool OpenUrl(const std::u16string&) override { return false; }
    bool DeleteFolderTree(const std::filesystem::path&) override { return false; }
    std::u16string BrowseForFolder(const std::u16string&, const std::u16string&) override {
        return {};
    }
    std::filesystem::path ChooseSaveFile(const std::u16string&, const std::u16string&) override {
        return savePath;
    }
};

// Runs the event loop until done() holds or timeoutMs passes; false on time-out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

bool UpdateStopped(CtomeshelDlg& window) {
    return window.windowTitle().toStdU16String() == window.State().BaseCaption;
}

double PeakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// --- a, b: start-up in a process of its own ---------------------------------------------

// The child: the real window with its real timers, from process start until every book has
// its row and the update has stopped. Prints "ms stall rss" and ends at once.
int RunStartupChild(int argc, char** argv) {
    const fs::path program = argv[2];
    const int books = std::atoi(argv[3]);
    const double spawnedAt = std::atof(argv[4]);
    QApplication application(argc, argv);
    OverrideProgramFolder(program.u16string());
    StallMeter meter;
    CtomeshelDlg window;
    meter.OnBeat([&] {
        if (window.List().Rows().rowCount() != books || !UpdateStopped(window)) return;
        std::printf("%.3f %.3f %.3f\n", MonotonicMs() - spawnedAt, meter.LongestMs(), PeakRssMb());
        std::fflush(stdout);
        std::_Exit(0);
    });
    meter.Start();
    window.OnInitDialog();
    application.exec();
    return 1;
}

struct StartupRun {
    double ms = -1, stallMs = -1, rssMb = -1;
};

StartupRun StartOnce(const ScaleLibrary& library) {
    QProcess child;
    const double spawnedAt = MonotonicMs();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--startup-child"), QString::fromStdString(library.program),
                 QString::number(library.books), QString::number(spawnedAt, 'f', 3)});
    StartupRun run;
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "start-up of %d books did not finish\n", library.books);
        return run;
    }
    const QByteArray out = child.readAllStandardOutput();
    if (std::sscanf(out.constData(), "%lf %lf %lf", &run.ms, &run.stallMs, &run.rssMb) != 3)
        std::fprintf(stderr, "start-up child said: %s\n", out.constData());
    return run;
}

void MeasureStartup(const ScaleLibrary& library, int runs, bool cold, SizeResults& results) {
    // One run to warm the cache, then the best of the runs.
    StartOnce(library);
    StartupFloorMs(library.content, library.program);
    for (int run = 0; run < runs; ++run) {
        const StartupRun warm = StartOnce(library);
        KeepBest(results.startWarm, {warm.ms, StartupFloorMs(library.content, library.program)});
        KeepBest(results.stallStart, {warm.stallMs, -1});
        results.rssWarmMb = std::max(results.rssWarmMb, warm.rssMb);
    }
    if (!cold || !DropFileCache()) return;
    const double floorMs = StartupFloorMs(library.content, library.program);
    DropFileCache();
    const StartupRun coldRun = StartOnce(library);
    results.startCold = {coldRun.ms, floorMs};
    results.rssColdMb = coldRun.rssMb;
    StartOnce(library);  // warm again for whatever follows
}

// --- c, d, e, f, g: the window open on the library, in this process -----------------------

struct OpenWindow {
    ManualTimerService timers;
    ScriptedPrompter prompter;
    NoSplash splash;
    SavePathShell shell;
    std::unique_ptr<CtomeshelDlg> window;

    // Opens the window and runs update steps until every stored book has its row.
    bool Open(int expectedRows) {
        DialogSeams seams;
        seams.timers = &timers;
        seams.prompter = &prompter;
        seams.splash = &splash;
        seams.shell = &shell;
        window = std::make_unique<CtomeshelDlg>(seams);
        window->OnInitDialog();
        // The scan lands through the event loop and sets the first step's timer.
        if (!WaitUntil([&] { return !UpdateWorkInFlight(*window); }, 300000)) return false;
        timers.Advance(kFirstUpdateDelayMs);
        return WaitForStep(expectedRows);
    }
    bool WaitForStep(int expectedRows) {
        return WaitUntil(
            [&] {
                return !UpdateWorkInFlight(*window) &&
                       window->List().Rows().rowCount() >= expectedRows;
            },
            300000);
    }
    ~OpenWindow() {
        if (window) window->close();
    }
};

std::vector<FloorRow> VisibleRows(CtomeshelDlg& window, const fs::path& program) {
    CAnimeListCtrl1& list = window.List();
    std::vector<FloorRow> rows;
    const int top = list.TopIndex();
    const int visible = list.viewport()->height() / kRowHeight + 1;
    for (int row = top; row < std::min(list.Rows().rowCount(), top + visible); ++row) {
        FloorRow& floorRow = rows.emplace_back();
        floorRow.cover = program / "thumb" / (fs::path(window.BookIdOfRow(row)).string() + ".jpg");
        for (int column = 1; column <= 5; ++column)
            floorRow.texts[static_cast<std::size_t>(column - 1)] = list.Rows().Text(row, column);
    }
    return rows;
}

void MeasureList(CtomeshelDlg& window, const ScaleLibrary& library, int runs,
                 SizeResults& results) {
    const BookRecords& books = window.State().BookList;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        window.RefreshList(books);
        window.List().TopIndex();  // lays the rows out
        KeepBest(results.refill, {MsSince(start), RowsFloorMs(books)});
    }
    // A screen of rows whose covers were never drawn, then the same screen again.
    CAnimeListCtrl1& list = window.List();
    const QSize coverSize = CoverDrawSize(240, 346);
    const int step = std::max(1, library.books / (runs + 1));
    for (int run = 0; run < runs; ++run) {
        list.ScrollToTopRow(step * (run + 1) - step / 2);
        auto start = Clock::now();
        PaintWholeScreen(list);
        const double firstMs = MsSince(start);
        start = Clock::now();
        PaintWholeScreen(list);
        const double againMs = MsSince(start);
        const PaintFloor floor = PaintFloorMs(VisibleRows(window, library.program), coverSize,
                                              list.viewport()->size(), kRowHeight, kColumnWidths);
        KeepBest(results.paintFirst, {firstMs, floor.firstMs});
        KeepBest(results.paintAgain, {againMs, floor.againMs});
    }
    list.ScrollToTopRow(0);
}

class CountingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override {}
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
};

void MeasureShelfFile(CtomeshelDlg& window, const ScaleLibrary& library, int runs,
                      SizeResults& results) {
    const fs::path path = library.root / "bench-shelves.dat";
    const std::u16string pathText = path.u16string();
    ScriptedPrompter prompter;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        SaveShelfData(pathText, window.State().ShelfList, prompter);
        const double saveMs = MsSince(start);
        const std::string bytes = ReadBytes(path);
        KeepBest(results.save, {saveMs, SaveFloorMs(library.root / "floor.dat", bytes)});

        ShelfRecords loaded;
        CountingSink sink;
        start = Clock::now();
        LoadShelfData(pathText, loaded, sink);
        KeepBest(results.load, {MsSince(start), LoadFloorMs(path)});
    }
    fs::remove(path);
    fs::remove(library.root / "floor.dat");
}

// The menu's export of every book and shelf copy to a CSV file, the save dialog answered at
// once; its floor writes the same bytes to a new file, flushes and renames it.
void MeasureExport(OpenWindow& open, const ScaleLibrary& library, int runs, SizeResults& results) {
    const fs::path path = library.root / "bench-export.csv";
    open.shell.savePath = path;
    for (int run = 0; run < runs; ++run) {
        fs::remove(path);
        const auto start = Clock::now();
        open.window->ExportList();
        const double exportMs = MsSince(start);
        const std::string bytes = ReadBytes(path);
        if (bytes.empty()) {
            std::fprintf(stderr, "the export wrote nothing to %s\n", path.c_str());
            return;
        }
        KeepBest(results.exportCsv, {exportMs, SaveFloorMs(library.root / "floor.csv", bytes)});
    }
    std::printf("  export: %.1f MB\n", static_cast<double>(fs::file_size(path)) / 1e6);
    fs::remove(path);
    fs::remove(library.root / "floor.csv");
}

void MeasureInWindow(const ScaleLibrary& library, int runs, SizeResults& results) {
    OverrideProgramFolder(library.program.u16string());
    OpenWindow open;
    if (!open.Open(library.books)) {
        std::fprintf(stderr, "the window did not show %d rows\n", library.books);
        return;
    }
    MeasureList(*open.window, library, runs, results);
    MeasureShelfFile(*open.window, library, runs, results);
    MeasureExport(open, library, runs, results);
    MeasureSorts(*open.window, runs, results.sortTitleAll, results.sortVolumeAll,
                 results.sortTitleShelf, results.sortVolumeShelf);
    MeasureMoveToShelf(*open.window, runs, results.move);
    MeasureSearchKeystroke(*open.window, runs, results.search);
    MeasureWatch(*open.window, open.timers, library.content, runs, results.watch);
}

// --- b: the window during a fetch from a slow store -----------------------------------------

std::string ProductPage(const std::u16string& id, const std::u16string& coverAddress) {
    return Utf8(
        u"<html><head><title>遅い書店の本 1 | 待田 遅 | 本</title></head><body>"
        u"<a href='/series?ref_=series_rw_dp_labf'>遅い書店の本</a> (全3冊) の<b>1冊目</b>"
        u"<img alt=\"[表紙]\" src=\"" +
        coverAddress + u"\"><p>" + id + u"</p></body></html>");
}

void MeasureFetchStall(const ScaleLibrary& library, SizeResults& results) {
    OverrideProgramFolder(library.program.u16string());
    const std::u16string id = AddUnfetchedBook(library);
    LocalStore store;
    const std::u16string coverPath = u"/images/I/" + id + u".jpg";
    store.ServeBody("/dp/" + Utf8(id), ProductPage(id, u"https://" + store.Host() + coverPath));
    store.ServeBody(Utf8(coverPath), JpegBytes(240, 346, QColor(200, 120, 40)), 200, "image/jpeg");
    // A slow store: 256 bytes every 50 ms, about a second for the page and its cover.
    store.SetRecordSize(256);
    store.SetRecordDelay(std::chrono::milliseconds(50));
    SetTrustedCertificateFile(store.CaFile());
    const std::u16string savedStore = StoreHost, savedImage = ImageHost;
    StoreHost = store.Host();
    ImageHost = store.Host();
    {
        // The first step loads the stored books in front of the new one and fetches it; the
        // meter runs from the window's start until the new book has its row.
        OpenWindow open;
        StallMeter meter;
        meter.Start();
        const auto start = Clock::now();
        const bool opened = open.Open(0);
        const bool landed =
            opened && WaitUntil([&] { return open.window->BookIdOfRow(0) == id; }, 60000);
        meter.Stop();
        if (landed)
            results.stallFetch = {meter.LongestMs(), -1};
        else
            std::fprintf(stderr, "the slow fetch did not land (%.0f ms)\n", MsSince(start));
    }
    StoreHost = savedStore;
    ImageHost = savedImage;
    SetTrustedCertificateFile("");
    MakeScaleLibrary(library.root, library.books);  // takes the extra book away again
}

// --- the table ------------------------------------------------------------------------------

void PrintCell(const Figure& f, bool ratio) {
    char text[64];
    if (f.ms < 0)
        std::snprintf(text, sizeof text, "-");
    else if (!ratio || f.floorMs <= 0)
        std::snprintf(text, sizeof text, "%.1f", f.ms);
    else
        std::snprintf(text, sizeof text, "%.1f / %.1f = %.1fx", f.ms, f.floorMs, f.ms / f.floorMs);
    std::printf(" | %-24s", text);
}

void PrintTable(const std::vector<SizeResults>& all) {
    std::printf("\n%-38s", "figure (ms; measured / floor = ratio)");
    for (const SizeResults& r : all) {
        char heading[32];
        std::snprintf(heading, sizeof heading, "N = %d", r.books);
        std::printf(" | %-24s", heading);
    }
    std::printf("\n%s\n", std::string(38 + 27 * all.size(), '-').c_str());
    const auto row = [&](const char* name, Figure SizeResults::*member, bool ratio = true) {
        std::printf("%-38s", name);
        for (const SizeResults& r : all) PrintCell(r.*member, ratio);
        std::printf("\n");
    };
    const auto watch = [&](const char* name, Figure WatchFigures::*member, bool ratio = true) {
        std::printf("%-38s", name);
        for (const SizeResults& r : all) PrintCell(r.watch.*member, ratio);
        std::printf("\n");
    };
    const auto mb = [&](const char* name, double SizeResults::*member) {
        std::printf("%-38s", name);
        for (const SizeResults& r : all) PrintCell({r.*member, -1}, false);
        std::printf("\n");
    };
    row("a start-up, warm cache", &SizeResults::startWarm);
    mb("a   peak RSS, warm (MB)", &SizeResults::rssWarmMb);
    row("a start-up, cold cache", &SizeResults::startCold);
    mb("a   peak RSS, cold (MB)", &SizeResults::rssColdMb);
    row("b longest stall, start-up", &SizeResults::stallStart, false);
    row("b longest stall, start-up + slow fetch", &SizeResults::stallFetch, false);
    row("c RefreshList of N rows", &SizeResults::refill);
    row("c screen of rows, first paint", &SizeResults::paintFirst);
    row("c screen of rows, again", &SizeResults::paintAgain);
    row("d SortByColumn title, All tab", &SizeResults::sortTitleAll);
    row("d SortByColumn volume, All tab", &SizeResults::sortVolumeAll);
    row("d SortByColumn title, shelf of N", &SizeResults::sortTitleShelf);
    row("d SortByColumn volume, shelf of N", &SizeResults::sortVolumeShelf);
    row("e SaveShelfData", &SizeResults::save);
    row("e LoadShelfData", &SizeResults::load);
    row("f MoveToShelf of 1,000 rows", &SizeResults::move);
    row("g search keystroke", &SizeResults::search);
    row("h CSV export, All tab + shelves", &SizeResults::exportCsv);
    watch("i book folder made -> its record", &WatchFigures::added);
    watch("i book folder removed -> record gone", &WatchFigures::removed);
    std::printf("%-38s", "i   slowest change notice");
    for (const SizeResults& r : all) PrintCell({r.watch.noticeMs, -1}, false);
    std::printf("\n");
    watch("i longest stall, folder made", &WatchFigures::stallAdded, false);
    watch("i longest stall, folder removed", &WatchFigures::stallRemoved, false);
    std::printf(
        "\nfloors: a lists the content folder and reads every data file and the first "
        "4 KB of every cover; c converts the rows' texts / decodes the visible covers "
        "and draws them with their texts; e writes, flushes and renames / reads the same "
        "bytes; h writes, flushes and renames the same bytes; i lists the content folder with "
        "readdir (i leaves out the 1.5 s the window lets a change settle before it lists "
        "the folder). b and the stalls have no floor: the target is 100 ms. '-': not "
        "measured.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::strcmp(argv[1], "--startup-child") == 0)
        return RunStartupChild(argc, argv);

    ScaleOptions options;
    for (int i = 1; i < argc; ++i) TakeScaleOption(options, i, argc, argv);
    QApplication application(argc, argv);

    std::vector<SizeResults> all;
    for (int books : options.sizes) {
        const ScaleLibrary library = MakeScaleLibrary(options.root / std::to_string(books), books);
        SizeResults results;
        results.books = books;
        std::printf("N = %d: start-up ...\n", books);
        std::fflush(stdout);
        MeasureStartup(library, options.runs, options.cold, results);
        std::printf("N = %d: list, shelves ...\n", books);
        std::fflush(stdout);
        MeasureInWindow(library, options.runs, results);
        std::printf("N = %d: fetch from a slow store ...\n", books);
        std::fflush(stdout);
        MeasureFetchStall(library, results);
        all.push_back(results);
    }
    OverrideProgramFolder(u"");
    PrintTable(all);
    return 0;
}
