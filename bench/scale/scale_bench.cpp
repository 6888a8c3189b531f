// The scale benchmark: the program's own code on generated libraries of 1,000, 5,000 and
// 20,000 books, each figure beside the floor of the same work measured in the same run.
//
//   scale_bench [--sizes 1000,5000,20000] [--root DIR] [--no-cold] [--runs N] [--no-catalogue]
//
// Libraries are made once under DIR (default: the temporary folder) and reused. Cold start-up
// figures need root, for emptying the file cache; without it they are left out. The start-up
// runs the program's window in a child process of this executable, on the library alone and
// with the reading app's catalogue beside it (every book fetched, and none).
// The default sizes leave out 100,000 books (generating its libraries takes about 20 minutes
// and 11 GB); "--sizes 20000,100000" adds it, and a run holding both sizes prints
// how the figures grow from the one to the other.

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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/scale/floors.h"
#include "bench/scale/library_maker.h"
#include "bench/scale/peak_memory.h"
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
#include "session/catalogue_watch.h"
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

// The start-up of one library: warm and cold, each with its peak memory, and the longest stall
// of the window meanwhile.
struct StartupFigures {
    Figure warm, cold;
    double rssWarmMb = -1, rssColdMb = -1;
    Figure stall;  // floor: none
};

struct SizeResults {
    int books = 0;
    StartupFigures start;           // the library alone
    StartupFigures startFetched;    // with the reading app's catalogue, every book fetched
    StartupFigures startUnfetched;  // with the catalogue, none fetched
    Figure stallFetch;              // floor: none
    Figure refill, paintFirst, paintAgain;
    Figure sortTitleAll, sortVolumeAll, sortTitleShelf, sortVolumeShelf;
    Figure save, load;
    Figure move;
    Figure search;
    Figure seriesOn, seriesOff;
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

// --- a, b: start-up in a process of its own ---------------------------------------------

// Which library a start-up child opens, and so when its start-up is over.
enum class StartLibrary { Plain, CatalogueFetched, CatalogueUnfetched };

const char* ChildArgument(StartLibrary library) {
    switch (library) {
        case StartLibrary::Plain:
            return "plain";
        case StartLibrary::CatalogueFetched:
            return "fetched";
        case StartLibrary::CatalogueUnfetched:
            return "unfetched";
    }
    return "";
}

// The window's own catalogue watch, telling when a reading with books in it has landed.
class LandingCatalogueWatch : public CatalogueWatch {
public:
    void Watch(const fs::path& cacheFolder, const fs::path& kept, Landing land) override {
        watch_.Watch(cacheFolder, kept, [this, land = std::move(land)](CatalogueNotes&& notes) {
            const bool some = !notes.empty();
            land(std::move(notes));
            landed_ = landed_ || some;
        });
    }
    bool Landed() const { return landed_; }

private:
    ThreadedCatalogueWatch watch_;
    bool landed_ = false;
};

// The child: the real window with its real timers. Its start-up is over when every book has
// its row and the update has stopped (with none fetched the update goes on: every row is
// enough). With the catalogue it runs on until the catalogue has landed too, for the stall
// and the memory of reading it. Prints "ms stall rss" and ends at once.
int RunStartupChild(int argc, char** argv) {
    const fs::path program = argv[2];
    const int books = std::atoi(argv[3]);
    const double spawnedAt = std::atof(argv[4]);
    const std::string library = argv[5];
    const bool catalogue = library != ChildArgument(StartLibrary::Plain);
    const bool fetching = library == ChildArgument(StartLibrary::CatalogueUnfetched);
    QApplication application(argc, argv);
    OverrideProgramFolder(program.u16string());
    // A fetch meets a closed port at once: the benchmark asks nothing of the real store.
    StoreHost = u"localhost:1";
    ImageHost = u"localhost:1";
    LandingCatalogueWatch watch;
    DialogSeams seams;
    seams.catalogue = &watch;
    StallMeter meter;
    CtomeshelDlg window(seams);
    double shownMs = -1;
    meter.OnBeat([&] {
        if (shownMs < 0 && window.List().Rows().rowCount() == books &&
            (fetching || UpdateStopped(window)))
            shownMs = MonotonicMs() - spawnedAt;
        if (shownMs < 0 || (catalogue && !watch.Landed())) return;
        std::printf("%.3f %.3f %.3f\n", shownMs, meter.LongestMs(), PeakMemoryMb());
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

StartupRun StartOnce(const ScaleLibrary& library, StartLibrary kind) {
    QProcess child;
    const double spawnedAt = MonotonicMs();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--startup-child"), QString::fromStdString(library.program),
                 QString::number(library.books), QString::number(spawnedAt, 'f', 3),
                 QString::fromLatin1(ChildArgument(kind))});
    StartupRun run;
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "start-up of %d books (%s) did not finish\n", library.books,
                     ChildArgument(kind));
        return run;
    }
    const QByteArray out = child.readAllStandardOutput();
    if (std::sscanf(out.constData(), "%lf %lf %lf", &run.ms, &run.stallMs, &run.rssMb) != 3)
        std::fprintf(stderr, "start-up child said: %s\n", out.constData());
    return run;
}

// floorMs: the start-up's floor for this library, measured beside each run.
void MeasureStartup(const ScaleLibrary& library, StartLibrary kind,
                    const std::function<double()>& floorMs, int runs, bool cold,
                    StartupFigures& figures) {
    // One run to warm the cache, then the best of the runs.
    StartOnce(library, kind);
    floorMs();
    for (int run = 0; run < runs; ++run) {
        const StartupRun warm = StartOnce(library, kind);
        KeepBest(figures.warm, {warm.ms, floorMs()});
        KeepBest(figures.stall, {warm.stallMs, -1});
        figures.rssWarmMb = std::max(figures.rssWarmMb, warm.rssMb);
    }
    if (!cold || !DropFileCache()) return;
    const double coldFloorMs = floorMs();
    DropFileCache();
    const StartupRun coldRun = StartOnce(library, kind);
    figures.cold = {coldRun.ms, coldFloorMs};
    figures.rssColdMb = coldRun.rssMb;
    StartOnce(library, kind);  // warm again for whatever follows
}

// The start-up with the reading app's catalogue: every book fetched, then none.
void MeasureCatalogueStartups(const ScaleOptions& options, int books, SizeResults& results) {
    const CatalogueLibrary library =
        MakeCatalogueLibrary(options.root / (std::to_string(books) + "-catalogue"), books);
    const ScaleLibrary& fetched = library.fetched;
    MeasureStartup(
        fetched, StartLibrary::CatalogueFetched,
        [&] { return StartupFloorMs(fetched.content, fetched.program); }, options.runs,
        options.cold, results.startFetched);
    MeasureStartup(
        library.unfetched, StartLibrary::CatalogueUnfetched,
        [&] { return CatalogueStartupFloorMs(library.unfetched.content, library.cacheFolder); },
        options.runs, options.cold, results.startUnfetched);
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
    MeasureSeriesView(*open.window, runs, results.seriesOn, results.seriesOff);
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

constexpr int kNameWidth = 50;

// A line of the tables: a figure of each size's results.
using FigureOf = std::function<Figure(const SizeResults&)>;

FigureOf Member(Figure SizeResults::*member) {
    return [member](const SizeResults& r) { return r.*member; };
}
FigureOf Watched(Figure WatchFigures::*member) {
    return [member](const SizeResults& r) { return r.watch.*member; };
}
FigureOf Startup(StartupFigures SizeResults::*which, Figure StartupFigures::*member) {
    return [which, member](const SizeResults& r) { return r.*which.*member; };
}
FigureOf StartupMegabytes(StartupFigures SizeResults::*which, double StartupFigures::*member) {
    return [which, member](const SizeResults& r) { return Figure{r.*which.*member, -1}; };
}

// The start-up's libraries: name suffix and figures.
const std::pair<const char*, StartupFigures SizeResults::*> kStartups[] = {
    {"", &SizeResults::start},
    {", catalogue all fetched", &SizeResults::startFetched},
    {", catalogue none fetched", &SizeResults::startUnfetched}};

void PrintTable(const std::vector<SizeResults>& all, bool catalogue) {
    std::printf("\n%-*s", kNameWidth, "figure (ms; measured / floor = ratio)");
    for (const SizeResults& r : all) {
        char heading[32];
        std::snprintf(heading, sizeof heading, "N = %d", r.books);
        std::printf(" | %-24s", heading);
    }
    std::printf("\n%s\n", std::string(kNameWidth + 27 * all.size(), '-').c_str());
    const auto line = [&](const std::string& name, const FigureOf& figure, bool ratio = true) {
        std::printf("%-*s", kNameWidth, name.c_str());
        for (const SizeResults& r : all) PrintCell(figure(r), ratio);
        std::printf("\n");
    };
    const std::size_t startups = catalogue ? std::size(kStartups) : 1;
    for (std::size_t s = 0; s < startups; ++s) {
        const auto& [library, which] = kStartups[s];
        const std::string name = s == 0 ? " cache" : library;
        line("a start-up, warm" + name, Startup(which, &StartupFigures::warm));
        line(std::string("a   peak RSS, warm (MB)") + library,
             StartupMegabytes(which, &StartupFigures::rssWarmMb), false);
        line("a start-up, cold" + name, Startup(which, &StartupFigures::cold));
        line(std::string("a   peak RSS, cold (MB)") + library,
             StartupMegabytes(which, &StartupFigures::rssColdMb), false);
    }
    for (std::size_t s = 0; s < startups; ++s)
        line(std::string("b longest stall, start-up") + kStartups[s].first,
             Startup(kStartups[s].second, &StartupFigures::stall), false);
    line("b longest stall, start-up + slow fetch", Member(&SizeResults::stallFetch), false);
    line("c RefreshList of N rows", Member(&SizeResults::refill));
    line("c screen of rows, first paint", Member(&SizeResults::paintFirst));
    line("c screen of rows, again", Member(&SizeResults::paintAgain));
    line("d SortByColumn title, All tab", Member(&SizeResults::sortTitleAll));
    line("d SortByColumn volume, All tab", Member(&SizeResults::sortVolumeAll));
    line("d SortByColumn title, shelf of N", Member(&SizeResults::sortTitleShelf));
    line("d SortByColumn volume, shelf of N", Member(&SizeResults::sortVolumeShelf));
    line("e SaveShelfData", Member(&SizeResults::save));
    line("e LoadShelfData", Member(&SizeResults::load));
    line("f MoveToShelf of 1,000 rows", Member(&SizeResults::move));
    line("g search keystroke", Member(&SizeResults::search));
    line("h CSV export, All tab + shelves", Member(&SizeResults::exportCsv));
    line("j series view on, All tab", Member(&SizeResults::seriesOn));
    line("j series view off, All tab", Member(&SizeResults::seriesOff), false);
    line("i book folder made -> its record", Watched(&WatchFigures::added));
    line("i book folder removed -> record gone", Watched(&WatchFigures::removed));
    line(
        "i   slowest change notice",
        [](const SizeResults& r) {
            return Figure{r.watch.noticeMs, -1};
        },
        false);
    line("i longest stall, folder made", Watched(&WatchFigures::stallAdded), false);
    line("i longest stall, folder removed", Watched(&WatchFigures::stallRemoved), false);
    std::printf(
        "\nfloors: a lists the content folder and reads every data file and the first "
        "4 KB of every cover (with none fetched: lists the content folder, reads the "
        "catalogue whole and the first 4 KB of every cover in its cache); c converts the "
        "rows' texts / decodes the visible covers "
        "and draws them with their texts; e writes, flushes and renames / reads the same "
        "bytes; h writes, flushes and renames the same bytes; j puts the books in buckets by "
        "title and author; i lists the content folder with "
        "readdir (i leaves out the 1.5 s the window lets a change settle before it lists "
        "the folder). a ends when every book has its row and the update has stopped (with "
        "none fetched: every book has its row); with the catalogue, the peak RSS and the "
        "stall run on until the catalogue has landed. b and the stalls have no floor: the "
        "target is 100 ms. '-': not measured.\n");
}

// The sizes the growth is shown between, and its goals.
constexpr int kGrowthFrom = 20000;
constexpr int kGrowthTo = 100000;
constexpr double kGrowthGoal = 5.5;
constexpr double kStallGoalMs = 100;

// How the figures grow from kGrowthFrom books to kGrowthTo; nothing when the run did not hold
// both sizes. Stalls are held to their own goal at the larger size.
void PrintGrowth(const std::vector<SizeResults>& all, bool catalogue) {
    const auto find = [&](int books) -> const SizeResults* {
        for (const SizeResults& r : all)
            if (r.books == books) return &r;
        return nullptr;
    };
    const SizeResults* from = find(kGrowthFrom);
    const SizeResults* to = find(kGrowthTo);
    if (from == nullptr || to == nullptr) return;
    char fromHeading[32], toHeading[32];
    std::snprintf(fromHeading, sizeof fromHeading, "N = %d", kGrowthFrom);
    std::snprintf(toHeading, sizeof toHeading, "N = %d", kGrowthTo);
    std::printf("\n%-*s | %-10s | %-10s | %-8s | %s\n", kNameWidth, "growth (ms or MB)",
                fromHeading, toHeading, "growth", "goal");
    std::printf("%s\n", std::string(kNameWidth + 58, '-').c_str());
    const auto line = [&](const std::string& name, const FigureOf& figure, bool stall = false) {
        const double before = figure(*from).ms, after = figure(*to).ms;
        if (before < 0 && after < 0) return;  // not measured in this run
        const double growth = before > 0 && after >= 0 ? after / before : -1;
        char cells[3][32];
        const double values[3] = {before, after, growth};
        for (int c = 0; c < 3; ++c)
            std::snprintf(cells[c], sizeof cells[c],
                          values[c] < 0 ? "-"
                          : c < 2       ? "%.1f"
                                        : "%.2fx",
                          values[c]);
        char goal[48];
        if (stall)
            std::snprintf(goal, sizeof goal, "%s (<= %.0f ms)",
                          after < 0               ? "-"
                          : after <= kStallGoalMs ? "met"
                                                  : "MISSED",
                          kStallGoalMs);
        else
            std::snprintf(goal, sizeof goal, "%s (<= %.1fx)",
                          growth < 0              ? "-"
                          : growth <= kGrowthGoal ? "met"
                                                  : "MISSED",
                          kGrowthGoal);
        std::printf("%-*s | %-10s | %-10s | %-8s | %s\n", kNameWidth, name.c_str(), cells[0],
                    cells[1], cells[2], goal);
    };
    const std::size_t startups = catalogue ? std::size(kStartups) : 1;
    for (std::size_t s = 0; s < startups; ++s) {
        const auto& [library, which] = kStartups[s];
        const std::string name = s == 0 ? " cache" : library;
        line("a start-up, warm" + name, Startup(which, &StartupFigures::warm));
        line("a start-up, cold" + name, Startup(which, &StartupFigures::cold));
    }
    for (std::size_t s = 0; s < startups; ++s) {
        const auto& [library, which] = kStartups[s];
        line(std::string("a   peak RSS, warm") + library,
             StartupMegabytes(which, &StartupFigures::rssWarmMb));
        line(std::string("a   peak RSS, cold") + library,
             StartupMegabytes(which, &StartupFigures::rssColdMb));
    }
    line("d SortByColumn title, All tab", Member(&SizeResults::sortTitleAll));
    line("d SortByColumn volume, All tab", Member(&SizeResults::sortVolumeAll));
    line("d SortByColumn title, shelf of N", Member(&SizeResults::sortTitleShelf));
    line("d SortByColumn volume, shelf of N", Member(&SizeResults::sortVolumeShelf));
    line("e SaveShelfData", Member(&SizeResults::save));
    line("g search keystroke", Member(&SizeResults::search));
    for (std::size_t s = 0; s < startups; ++s)
        line(std::string("b longest stall, start-up") + kStartups[s].first,
             Startup(kStartups[s].second, &StartupFigures::stall), true);
    line("b longest stall, start-up + slow fetch", Member(&SizeResults::stallFetch), true);
    line("i longest stall, folder made", Watched(&WatchFigures::stallAdded), true);
    line("i longest stall, folder removed", Watched(&WatchFigures::stallRemoved), true);
    std::printf(
        "\ngrowth: the figure at %d books / the figure at %d (each the best of the runs, peak "
        "RSS the highest); goal: the growth at most %.1fx, a stall at most %.0f ms at %d "
        "books.\n",
        kGrowthTo, kGrowthFrom, kGrowthGoal, kStallGoalMs, kGrowthTo);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 6 && std::strcmp(argv[1], "--startup-child") == 0)
        return RunStartupChild(argc, argv);

    ScaleOptions options;
    bool catalogue = true;
    for (int i = 1; i < argc; ++i)
        if (!TakeScaleOption(options, i, argc, argv) && std::strcmp(argv[i], "--no-catalogue") == 0)
            catalogue = false;
    QApplication application(argc, argv);

    std::vector<SizeResults> all;
    for (int books : options.sizes) {
        const ScaleLibrary library = MakeScaleLibrary(options.root / std::to_string(books), books);
        SizeResults results;
        results.books = books;
        std::printf("N = %d: start-up ...\n", books);
        std::fflush(stdout);
        MeasureStartup(
            library, StartLibrary::Plain,
            [&] { return StartupFloorMs(library.content, library.program); }, options.runs,
            options.cold, results.start);
        if (catalogue) {
            std::printf("N = %d: start-up with the catalogue ...\n", books);
            std::fflush(stdout);
            MeasureCatalogueStartups(options, books, results);
        }
        std::printf("N = %d: list, shelves ...\n", books);
        std::fflush(stdout);
        MeasureInWindow(library, options.runs, results);
        std::printf("N = %d: fetch from a slow store ...\n", books);
        std::fflush(stdout);
        MeasureFetchStall(library, results);
        all.push_back(results);
    }
    OverrideProgramFolder(u"");
    PrintTable(all, catalogue);
    PrintGrowth(all, catalogue);
    return 0;
}
