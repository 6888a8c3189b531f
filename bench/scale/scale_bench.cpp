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
// how the figures grow from the one to the other. Every run ends with the goals of the
// large-library work that this benchmark measures, each figure met or missed.

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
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

#include "bench/scale/action_stalls.h"
#include "bench/scale/event_loop_wait.h"
#include "bench/scale/floors.h"
#include "bench/scale/library_maker.h"
#include "bench/scale/open_window.h"
#include "bench/scale/peak_memory.h"
#include "bench/scale/restart_stall.h"
#include "bench/scale/scale_hooks.h"
#include "bench/scale/scale_options.h"
#include "bench/scale/scale_results.h"
#include "bench/scale/scale_tables.h"
#include "bench/scale/stall_meter.h"
#include "bench/scale/watch_figures.h"
#include "fetch/cover_cache.h"
#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "session/catalogue_watch.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"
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

// How long after the catalogue's landing its stall is still counted: the paints and the work
// it left to the event loop come in that time.
constexpr double kLandingSettleMs = 100;

// The window's own catalogue watch, telling when a reading with books in it has landed, and
// the longest stall of the window's thread from that landing until kLandingSettleMs after it.
class LandingCatalogueWatch : public CatalogueWatch {
public:
    LandingCatalogueWatch() {
        landing_.OnBeat([this] {
            if (landingMs_ >= 0 || !landed_ || MsSince(landedAt_) < kLandingSettleMs) return;
            landing_.Stop();
            landingMs_ = landing_.LongestMs();
        });
    }
    void Watch(const fs::path& cacheFolder, const fs::path& kept, Landing land) override {
        watch_.Watch(cacheFolder, kept, [this, land = std::move(land)](CatalogueNotes&& notes) {
            const bool first = !landed_ && !notes.empty();
            if (first) landing_.Start();
            land(std::move(notes));
            if (!first) return;
            landedAt_ = Clock::now();
            landed_ = true;
        });
    }
    bool Landed() const { return landed_; }
    // -1 until it is measured.
    double LandingStallMs() const { return landingMs_; }

private:
    ThreadedCatalogueWatch watch_;
    bool landed_ = false;
    StallMeter landing_;
    Clock::time_point landedAt_;
    double landingMs_ = -1;
};

// The child: the real window with its real timers. Its start-up is over when every book has
// its row and the update has stopped (with none fetched the update goes on: every row is
// enough). With the catalogue it runs on until the catalogue has landed too, for the stall
// and the memory of reading it, and then until the landing's own stall is measured. Prints
// "ms stall rss landing-stall" (-1 for no catalogue) and ends.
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
    std::optional<std::pair<double, double>> stallAndRss;  // once the start-up is over
    meter.OnBeat([&] {
        if (shownMs < 0 && window.List().Rows().rowCount() == books &&
            (fetching || UpdateStopped(window)))
            shownMs = MonotonicMs() - spawnedAt;
        if (shownMs < 0 || (catalogue && !watch.Landed())) return;
        if (!stallAndRss) stallAndRss.emplace(meter.LongestMs(), PeakMemoryMb());
        if (catalogue && watch.LandingStallMs() < 0) return;
        std::printf("%.3f %.3f %.3f %.3f\n", shownMs, stallAndRss->first, stallAndRss->second,
                    watch.LandingStallMs());
        std::fflush(stdout);
        std::_Exit(0);
    });
    meter.Start();
    window.OnInitDialog();
    application.exec();
    return 1;
}

struct StartupRun {
    double ms = -1, stallMs = -1, rssMb = -1, landingStallMs = -1;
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
    if (std::sscanf(out.constData(), "%lf %lf %lf %lf", &run.ms, &run.stallMs, &run.rssMb,
                    &run.landingStallMs) != 4)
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
        if (warm.landingStallMs > figures.landingStall.ms)
            figures.landingStall = {warm.landingStallMs, -1};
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

// --- b, c, d, e, f, g, i: the window open on the library, in this process ------------------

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
    // The stalls come after every timed figure, so that those are measured as they always were;
    // the close comes last.
    results.stallFirstStep = {open.firstStepStallMs, -1};
    MeasureSortStalls(*open.window, runs, results.sortStalls);
    MeasureMoveToShelfStall(*open.window, runs, results.moveStall);
    MeasureSearchStall(*open.window, runs, results.searchStall);
    MeasureCloseStall(*open.window, results.closeStall);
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
        std::printf("N = %d: restart ...\n", books);
        std::fflush(stdout);
        results.restartStall = MeasureRestartStall(library);
        all.push_back(results);
    }
    OverrideProgramFolder(u"");
    PrintTable(all, catalogue);
    PrintGrowth(all, catalogue);
    PrintGoals(all, catalogue);
    return 0;
}
