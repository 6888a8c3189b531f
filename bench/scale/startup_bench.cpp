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
// how each figure grows from the one to the other. Every run ends with the goals of the
// large-library work that this benchmark measures, each figure met or missed.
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
#include <map>
#include <string>
#include <vector>

#include "bench/scale/floors.h"
#include "bench/scale/goal_summary.h"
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
// The other goals: the most peak memory a start may take at each size, how far the warm
// start-up and a first start's first screen may be from their floors.
constexpr double kPeakGoalMb = 80;
constexpr double kPeakGoalLargeMb = 280;
constexpr double kWarmRatioGoal = 1.5;
constexpr double kFirstScreenRatioGoal = 2.0;
constexpr double kStallGoalMs = 100;

// The libraries every size is started on.
const char kPlain[] = "plain";
const char kAllFetched[] = "catalogue, all fetched";
const char kNoneFetched[] = "catalogue, none fetched";

// One start: its two figures, its peak memory and the floor measured right beside it.
struct Run {
    double captionMs = -1, coversMs = -1, floorMs = -1, peakMb = -1;
};

// The runs of one size and library, warm and cold.
struct SizeFigures {
    int books = 0;
    const char* library = "";
    bool caption = true;  // whether its starts wait for the caption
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

// The median of figure at the larger size over the median at the smaller; -1 when either is
// missing.
double GrowthOf(const std::vector<Run>& from, const std::vector<Run>& to, double Run::*figure,
                double& before, double& after) {
    const auto value = [&](const Run& run) { return ValueOf(run, figure, false); };
    before = Median(from, value);
    after = Median(to, value);
    return before > 0 && after >= 0 ? after / before : -1;
}

// "4.20x (812 -> 3410)": the median at the larger size over the median at the smaller.
std::string GrowthCell(const std::vector<Run>& from, const std::vector<Run>& to,
                       double Run::*figure) {
    double before = -1, after = -1;
    if (GrowthOf(from, to, figure, before, after) < 0) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx%s (%.0f -> %.0f)", after / before,
                  after / before > kGrowthGoal ? " !" : "", before, after);
    return text;
}

const SizeFigures* Find(const std::vector<SizeFigures>& all, int books,
                        const std::string& library) {
    for (const SizeFigures& f : all)
        if (f.books == books && library == f.library) return &f;
    return nullptr;
}

// How each figure grows from kGrowthFrom books to kGrowthTo, library by library; nothing when
// the run did not hold both sizes.
void PrintGrowth(const std::vector<SizeFigures>& all) {
    bool header = false;
    for (const SizeFigures& to : all) {
        const SizeFigures* from =
            to.books == kGrowthTo ? Find(all, kGrowthFrom, to.library) : nullptr;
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

// The most any figure grows from kGrowthFrom books to kGrowthTo, and which; -1 when the run
// did not hold both sizes.
double WorstGrowth(const std::vector<SizeFigures>& all, std::string& which) {
    double worst = -1;
    const std::pair<const char*, double Run::*> figures[] = {
        {"caption", &Run::captionMs}, {"covers", &Run::coversMs}, {"peak memory", &Run::peakMb}};
    for (const SizeFigures& to : all) {
        const SizeFigures* from =
            to.books == kGrowthTo ? Find(all, kGrowthFrom, to.library) : nullptr;
        if (from == nullptr) continue;
        const auto fromCaches = Caches(*from);
        const auto toCaches = Caches(to);
        for (std::size_t c = 0; c < toCaches.size(); ++c)
            for (const auto& [name, figure] : figures) {
                double before = -1, after = -1;
                const double growth =
                    GrowthOf(*fromCaches[c].second, *toCaches[c].second, figure, before, after);
                if (growth <= worst) continue;
                worst = growth;
                which = std::string(name) + ", " + to.library + ", " + toCaches[c].first;
            }
    }
    return worst;
}

// The goals of the large-library work that a start as the user sees it shows: the peak memory
// of every kind of start, the warm start-up against its floor and the first screen of a first
// start from the catalogue against its floor; and how the figures grow.
void PrintGoals(const std::vector<SizeFigures>& all, const std::vector<int>& sizes) {
    // Every kind of start, also one this run left out; then those only some runs make.
    std::vector<std::string> libraries = {kPlain, kAllFetched, kNoneFetched};
    for (const SizeFigures& f : all)
        if (std::find(libraries.begin(), libraries.end(), f.library) == libraries.end())
            libraries.emplace_back(f.library);
    const auto figures = [&](const std::string& library,
                             const std::function<double(const SizeFigures&)>& of) {
        std::map<int, double> bySize;
        for (const SizeFigures& f : all)
            if (library == f.library) bySize[f.books] = of(f);
        return bySize;
    };
    const auto warmRatio = [](double Run::*figure) {
        return [figure](const SizeFigures& f) {
            return Median(f.warm, [figure](const Run& run) { return ValueOf(run, figure, true); });
        };
    };
    const auto showsCaption = [&](const std::string& library) {
        for (const SizeFigures& f : all)
            if (library == f.library) return f.caption;
        return library != kNoneFetched;
    };

    std::vector<GoalLine> lines;
    for (const std::string& library : libraries)
        lines.push_back({"peak memory, " + library + " (the highest of its starts)",
                         "MB",
                         {{kGrowthFrom, kPeakGoalMb}, {kGrowthTo, kPeakGoalLargeMb}},
                         figures(library,
                                 [](const SizeFigures& f) {
                                     double peak = -1;
                                     for (const auto& [cache, runs] : Caches(f))
                                         for (const Run& run : *runs)
                                             peak = std::max(peak, run.peakMb);
                                     return peak;
                                 }),
                         ""});
    for (const std::string& library : libraries) {
        if (showsCaption(library))
            lines.push_back({"warm start-up, caption / floor, " + library,
                             "x",
                             {{kGrowthFrom, kWarmRatioGoal}},
                             figures(library, warmRatio(&Run::captionMs)),
                             ""});
        lines.push_back({"warm start-up, covers / floor, " + library,
                         "x",
                         {{kGrowthFrom, kWarmRatioGoal}},
                         figures(library, warmRatio(&Run::coversMs)),
                         ""});
    }
    lines.push_back({"first screen of a first start, " + std::string(kNoneFetched) + " / floor",
                     "x",
                     {{kGrowthFrom, kFirstScreenRatioGoal}},
                     figures(kNoneFetched,
                             [](const SizeFigures& f) {
                                 return Median(f.first, [](const Run& run) {
                                     return ValueOf(run, &Run::coversMs, true);
                                 });
                             }),
                     ""});
    std::string which;
    const double worst = WorstGrowth(all, which);
    GoalLine growth{
        "every figure grows from 20000 to 100000 books", "x", {{kGrowthTo, kGrowthGoal}}, {}, ""};
    if (worst >= 0) {
        growth.goal += " (worst: " + which + ")";
        growth.figures[kGrowthTo] = worst;
    }
    lines.push_back(growth);
    lines.push_back({"no action stalls the window's thread",
                     "ms",
                     {{kGrowthTo, kStallGoalMs}},
                     {},
                     "scale_bench"});
    PrintGoalSummary("goals of the large-library work (startup_bench)", lines, sizes);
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
        figures.caption = kind.waitForCaption;
        Measure(library, display.Name(), options.runs, options.cold, kind, figures);
    };
    const auto dataFloor = [](const ScaleLibrary& library) {
        return [library] { return StartupFloorMs(library.content, library.program); };
    };
    std::vector<SizeFigures> all;
    for (int books : options.sizes) {
        const ScaleLibrary library = MakeScaleLibrary(options.root / std::to_string(books), books);
        if (!install(library)) return 1;
        measure(library, kPlain, {true, dataFloor(library)}, all);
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
        measure(withCatalogue.fetched, kAllFetched, {true, dataFloor(withCatalogue.fetched)}, all);
        StartKind fromCatalogue;
        fromCatalogue.waitForCaption = false;
        fromCatalogue.firstStart = true;
        fromCatalogue.floorMs = [&withCatalogue] {
            return CatalogueStartupFloorMs(withCatalogue.unfetched.content,
                                           withCatalogue.cacheFolder);
        };
        measure(withCatalogue.unfetched, kNoneFetched, fromCatalogue, all);
    }
    PrintTable(all, display.HasWindowManager());
    PrintGrowth(all);
    PrintGoals(all, options.sizes);
    return 0;
}
