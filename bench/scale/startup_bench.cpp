// The start-up as the user sees it: the real program started as a process on a display of its
// own (Xvfb with a window manager), on the scale benchmark's generated libraries, timed from
// its start to the caption losing the update's suffix (every book shown) and to the first
// screen whose every row shows its cover and title; warm and cold, each beside the floor of the
// same run. Each size is also started with the reading app's catalogue of its books beside it,
// as under Wine: every book fetched (the caption and the first screen as without it), and none
// fetched (the first screen of rows drawn from the catalogue alone; the update goes on fetching,
// so there is no caption figure). Each start's peak memory is read from outside, as the
// system counts it, right before the start is closed.
//
// The default sizes leave out 100,000 books (generating its libraries takes about 20 minutes
// and 11 GB); "--sizes 20000,100000" adds it, and a run holding both sizes prints
// how each figure grows from the one to the other.
//
//   startup_bench [--sizes 1000,5000,20000] [--root DIR] [--runs N] [--no-cold]
//                 [--no-catalogue] [--series-view] [--program PATH] [--display N]
//
// --series-view also starts the plain library with the list shown by series (its settings
// file holding "series-view = 1" for those starts only).
//
// The program (default: the build's bin/tomeshel) is copied into each library's program folder
// with its images, as a portable copy. Each run ends the program the ordinary way, so that
// what it writes at the close is there for the next start. Cold figures need root.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/scale/floors.h"
#include "bench/scale/library_maker.h"
#include "bench/scale/peak_memory.h"
#include "bench/scale/scale_options.h"
#include "bench/scale/x_display.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::u16string kBaseCaption = u"Duzi Zovev ira Vazazo Zavizu - とめしぇる 0.7";
const std::u16string kUpdatingSuffix = u" - データのアップデート中...";
constexpr double kRunLimitMs = 120000;
// The sizes the growth is shown between, and what it may be at most.
constexpr int kGrowthFrom = 20000;
constexpr int kGrowthTo = 100000;
constexpr double kGrowthGoal = 5.5;

// One start: its two figures, its peak memory and the floor measured right beside it.
struct Run {
    double captionMs = -1, coversMs = -1, floorMs = -1, peakMb = -1;
};

// The runs of one size and library, warm and cold.
struct SizeFigures {
    int books = 0;
    const char* library = "";
    std::vector<Run> warm, cold;
    std::vector<Run> first;  // a user's first start: no start-up index yet
};

// Puts a copy of the program and its images into the library's program folder.
bool InstallProgram(const fs::path& program, const fs::path& folder) {
    std::error_code error;
    fs::copy_file(program, folder / "tomeshel", fs::copy_options::overwrite_existing, error);
    if (error) return false;
    fs::copy(program.parent_path() / "image", folder / "image",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error;
}

// What ends a run, and the floor it is read against.
struct StartKind {
    bool waitForCaption = true;
    std::function<double()> floorMs;
    bool firstStart = false;  // the warming start is the program's first on the library
};

// What one start showed, and the most memory the program held until it was closed.
struct Started {
    SeenStart seen;
    double peakMb = -1;
};

Started StartOnce(const ScaleLibrary& library, const std::string& display, bool waitForCaption) {
    StartWatcher watcher(display);
    if (!watcher.Connected()) return {};
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double startedAt = MonotonicMs();
    child.start(QString::fromStdString((library.program / "tomeshel").string()), {});
    const SeenStart seen =
        watcher.Watch(kBaseCaption, kUpdatingSuffix, startedAt, kRunLimitMs, waitForCaption);
    const double peakMb = PeakMemoryMb(std::to_string(child.processId()));
    // Closed the ordinary way: the program saves what it keeps for the next start.
    child.terminate();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    if ((waitForCaption && seen.captionMs < 0) || seen.coversMs < 0)
        std::fprintf(stderr,
                     "a start of %d books was not seen to end (caption %.0f, covers %.0f)\n",
                     library.books, seen.captionMs, seen.coversMs);
    return {seen, peakMb};
}

void Measure(const ScaleLibrary& library, const std::string& display, int runs, bool cold,
             const StartKind& kind, SizeFigures& figures) {
    std::printf("N = %d, %s ...\n", library.books, figures.library);
    std::fflush(stdout);
    // Warms the cache and leaves what a close writes.
    const Started warming = StartOnce(library, display, kind.waitForCaption);
    if (kind.firstStart)
        figures.first.push_back(
            {warming.seen.captionMs, warming.seen.coversMs, kind.floorMs(), warming.peakMb});
    for (int run = 0; run < runs; ++run) {
        const Started started = StartOnce(library, display, kind.waitForCaption);
        const double floorMs = kind.floorMs();
        figures.warm.push_back(
            {started.seen.captionMs, started.seen.coversMs, floorMs, started.peakMb});
    }
    if (!cold) return;
    for (int run = 0; run < runs; ++run) {
        if (!DropFileCache()) return;
        const double floorMs = kind.floorMs();
        DropFileCache();
        const Started started = StartOnce(library, display, kind.waitForCaption);
        figures.cold.push_back(
            {started.seen.captionMs, started.seen.coversMs, floorMs, started.peakMb});
    }
}

// The median of what of the runs that measured it; -1 for none.
double Median(const std::vector<Run>& runs, const std::function<double(const Run&)>& what) {
    std::vector<double> values;
    for (const Run& run : runs)
        if (what(run) >= 0) values.push_back(what(run));
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figure of a run, or its figure / floor; -1 when not measured.
double ValueOf(const Run& run, double Run::*figure, bool ratio) {
    if (run.*figure < 0) return -1.0;
    return ratio ? (run.floorMs > 0 ? run.*figure / run.floorMs : -1.0) : run.*figure;
}

// "median (lowest-highest)" of figure, or of figure / floor of each run.
std::string Cell(const std::vector<Run>& runs, double Run::*figure, bool ratio) {
    const auto value = [&](const Run& run) { return ValueOf(run, figure, ratio); };
    const double median = Median(runs, value);
    if (median < 0) return "-";
    double low = median, high = median;
    for (const Run& run : runs) {
        if (value(run) < 0) continue;
        low = std::min(low, value(run));
        high = std::max(high, value(run));
    }
    char text[64];
    if (ratio)
        std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2f)", median, low, high);
    else
        std::snprintf(text, sizeof text, "%.0f (%.0f-%.0f)", median, low, high);
    return text;
}

// The runs of each cache, in the order of the table.
std::vector<std::pair<const char*, const std::vector<Run>*>> Caches(const SizeFigures& f) {
    return {{"first", &f.first}, {"warm", &f.warm}, {"cold", &f.cold}};
}

void PrintTable(const std::vector<SizeFigures>& all, bool windowManager) {
    std::printf("\n%-6s | %-23s | %-5s | %-18s | %-18s | %-18s | %-26s | %-26s | %-15s\n", "books",
                "library", "cache", "caption ms", "covers ms", "floor ms", "caption / floor",
                "covers / floor", "peak MB");
    std::printf("%s\n", std::string(176, '-').c_str());
    for (const SizeFigures& f : all) {
        for (const auto& [cache, runs] : Caches(f)) {
            if (runs == &f.first && runs->empty()) continue;
            std::printf("%-6d | %-23s | %-5s | %-18s | %-18s | %-18s | %-26s | %-26s | %-15s\n",
                        f.books, f.library, cache, Cell(*runs, &Run::captionMs, false).c_str(),
                        Cell(*runs, &Run::coversMs, false).c_str(),
                        Cell(*runs, &Run::floorMs, false).c_str(),
                        Cell(*runs, &Run::captionMs, true).c_str(),
                        Cell(*runs, &Run::coversMs, true).c_str(),
                        Cell(*runs, &Run::peakMb, false).c_str());
        }
    }
    std::printf(
        "\nms from the process's start, median (lowest-highest) of the runs: caption = the "
        "caption loses \" - データのアップデート中...\", covers = the first screen whose rows "
        "all show their covers and titles. floor: listing the content folder and reading every "
        "data file and the first 4 KB of every cover with plain system calls, right beside each "
        "run (for the catalogue with none fetched: listing the content folder, reading the "
        "catalogue whole and the first 4 KB of every cover in its cache); ratios are each run's "
        "own. peak MB: the program's peak resident memory (VmHWM of /proc/<pid>/status) read "
        "right before it is closed. first: the program's first start on the library (no "
        "start-up index yet), once, warm. Catalogue: the reading app's, of every book, in the "
        "Wine prefix that holds the content folder. Window manager: %s. '-': not measured.\n",
        windowManager ? "openbox" : "none (openbox not installed)");
}

// "4.20x (812 -> 3410)": the median at the larger size over the median at the smaller.
std::string GrowthCell(const std::vector<Run>& from, const std::vector<Run>& to,
                       double Run::*figure) {
    const auto value = [&](const Run& run) { return ValueOf(run, figure, false); };
    const double before = Median(from, value), after = Median(to, value);
    if (before <= 0 || after < 0) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx%s (%.0f -> %.0f)", after / before,
                  after / before > kGrowthGoal ? " !" : "", before, after);
    return text;
}

// How each figure grows from kGrowthFrom books to kGrowthTo, library by library; nothing when
// the run did not hold both sizes.
void PrintGrowth(const std::vector<SizeFigures>& all) {
    const auto find = [&](int books, const std::string& library) -> const SizeFigures* {
        for (const SizeFigures& f : all)
            if (f.books == books && library == f.library) return &f;
        return nullptr;
    };
    bool header = false;
    for (const SizeFigures& to : all) {
        const SizeFigures* from = to.books == kGrowthTo ? find(kGrowthFrom, to.library) : nullptr;
        if (from == nullptr) continue;
        if (!header) {
            std::printf("\ngrowth from %d to %d books\n%-23s | %-5s | %-26s | %-26s | %-26s\n",
                        kGrowthFrom, kGrowthTo, "library", "cache", "caption", "covers",
                        "peak memory");
            std::printf("%s\n", std::string(119, '-').c_str());
            header = true;
        }
        const auto fromCaches = Caches(*from);
        const auto toCaches = Caches(to);
        for (std::size_t c = 0; c < toCaches.size(); ++c) {
            const std::vector<Run>& before = *fromCaches[c].second;
            const std::vector<Run>& after = *toCaches[c].second;
            if (before.empty() || after.empty()) continue;
            std::printf("%-23s | %-5s | %-26s | %-26s | %-26s\n", to.library, toCaches[c].first,
                        GrowthCell(before, after, &Run::captionMs).c_str(),
                        GrowthCell(before, after, &Run::coversMs).c_str(),
                        GrowthCell(before, after, &Run::peakMb).c_str());
        }
    }
    if (header)
        std::printf(
            "\nmedian at %d books / median at %d (the medians, ms or MB, in brackets); '!': "
            "more than the goal of %.1fx.\n",
            kGrowthTo, kGrowthFrom, kGrowthGoal);
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark draws the libraries' covers itself, on no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    ScaleOptions options;
    fs::path program =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/tomeshel"))
            .absolutePath()
            .toStdString();
    int displayNumber = 97;
    bool catalogue = true;
    bool seriesView = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (TakeScaleOption(options, i, argc, argv)) continue;
        if (arg == "--no-catalogue")
            catalogue = false;
        else if (arg == "--series-view")
            seriesView = true;
        else if (arg == "--program" && i + 1 < argc)
            program = fs::absolute(argv[++i]);
        else if (arg == "--display" && i + 1 < argc)
            displayNumber = std::atoi(argv[++i]);
    }
    BenchDisplay display;
    if (!display.Start(displayNumber)) {
        std::fprintf(stderr, "Xvfb did not start on :%d\n", displayNumber);
        return 1;
    }
    const auto install = [&](const ScaleLibrary& library) {
        if (InstallProgram(program, library.program)) return true;
        std::fprintf(stderr, "cannot copy %s into %s\n", program.c_str(), library.program.c_str());
        return false;
    };
    const auto measure = [&](const ScaleLibrary& library, const char* name, const StartKind& kind,
                             std::vector<SizeFigures>& into) {
        SizeFigures& figures = into.emplace_back();
        figures.books = library.books;
        figures.library = name;
        Measure(library, display.Name(), options.runs, options.cold, kind, figures);
    };
    const auto dataFloor = [](const ScaleLibrary& library) {
        return [library] { return StartupFloorMs(library.content, library.program); };
    };
    std::vector<SizeFigures> all;
    for (int books : options.sizes) {
        const ScaleLibrary library = MakeScaleLibrary(options.root / std::to_string(books), books);
        if (!install(library)) return 1;
        measure(library, "plain", {true, dataFloor(library)}, all);
        if (seriesView) {
            const fs::path settings = library.program / "tomeshel.ini";
            const std::string asMade = ReadBytes(settings);
            WriteBytes(settings, asMade + Utf16Le(u"series-view = 1\r\n"));
            measure(library, "plain, series view", {true, dataFloor(library)}, all);
            WriteBytes(settings, asMade);
        }
        if (!catalogue) continue;
        const CatalogueLibrary withCatalogue =
            MakeCatalogueLibrary(options.root / (std::to_string(books) + "-catalogue"), books);
        if (!install(withCatalogue.fetched) || !install(withCatalogue.unfetched)) return 1;
        // The catalogue must not hold the first screen of a fetched library back: read
        // against the same floor as without it.
        measure(withCatalogue.fetched, "catalogue, all fetched",
                {true, dataFloor(withCatalogue.fetched)}, all);
        StartKind fromCatalogue;
        fromCatalogue.waitForCaption = false;
        fromCatalogue.firstStart = true;
        fromCatalogue.floorMs = [&withCatalogue] {
            return CatalogueStartupFloorMs(withCatalogue.unfetched.content,
                                           withCatalogue.cacheFolder);
        };
        measure(withCatalogue.unfetched, "catalogue, none fetched", fromCatalogue, all);
    }
    PrintTable(all, display.HasWindowManager());
    PrintGrowth(all);
    return 0;
}
