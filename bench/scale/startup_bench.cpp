// The start-up as the user sees it: the real program started as a process on a display of its
// own (Xvfb with a window manager), on the scale benchmark's generated libraries, timed from
// its start to the caption losing the update's suffix (every book shown) and to the first
// screen whose every row shows its cover; warm and cold, each beside the floor of the same run.
//
//   startup_bench [--sizes 1000,5000,20000] [--root DIR] [--runs N] [--no-cold]
//                 [--program PATH] [--display N]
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

#include "bench/scale/scale_options.h"
#include "bench/scale/floors.h"
#include "bench/scale/library_maker.h"
#include "bench/scale/x_display.h"

namespace {

namespace fs = std::filesystem;

const std::u16string kBaseCaption = u"Duzi Zovev ira Vazazo Zavizu - とめしぇる 0.7";
const std::u16string kUpdatingSuffix = u" - データのアップデート中...";
constexpr double kRunLimitMs = 120000;

// One start: its two figures and the floor measured right beside it.
struct Run {
    double captionMs = -1, coversMs = -1, floorMs = -1;
};

// The runs of one size, warm and cold.
struct SizeFigures {
    int books = 0;
    std::vector<Run> warm, cold;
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

SeenStart StartOnce(const ScaleLibrary& library, const std::string& display) {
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
    const SeenStart seen = watcher.Watch(kBaseCaption, kUpdatingSuffix, startedAt, kRunLimitMs);
    // Closed the ordinary way: the program saves what it keeps for the next start.
    child.terminate();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    if (seen.captionMs < 0 || seen.coversMs < 0)
        std::fprintf(stderr, "a start of %d books was not seen to end (caption %.0f, covers %.0f)\n",
                     library.books, seen.captionMs, seen.coversMs);
    return seen;
}

void Measure(const ScaleLibrary& library, const std::string& display, int runs, bool cold,
             SizeFigures& figures) {
    StartOnce(library, display);  // warms the cache and leaves what a close writes
    for (int run = 0; run < runs; ++run) {
        const SeenStart seen = StartOnce(library, display);
        const double floorMs = StartupFloorMs(library.content, library.program);
        figures.warm.push_back({seen.captionMs, seen.coversMs, floorMs});
    }
    if (!cold) return;
    for (int run = 0; run < runs; ++run) {
        if (!DropFileCache()) return;
        const double floorMs = StartupFloorMs(library.content, library.program);
        DropFileCache();
        const SeenStart seen = StartOnce(library, display);
        figures.cold.push_back({seen.captionMs, seen.coversMs, floorMs});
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

// "median (lowest-highest)" of figure, or of figure / floor of each run.
std::string Cell(const std::vector<Run>& runs, double Run::*figure, bool ratio) {
    const auto value = [&](const Run& run) {
        if (run.*figure < 0) return -1.0;
        return ratio ? (run.floorMs > 0 ? run.*figure / run.floorMs : -1.0) : run.*figure;
    };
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

void PrintTable(const std::vector<SizeFigures>& all, bool windowManager) {
    std::printf("\n%-6s | %-5s | %-18s | %-18s | %-18s | %-26s | %-26s\n", "books", "cache",
                "caption ms", "covers ms", "floor ms", "caption / floor", "covers / floor");
    std::printf("%s\n", std::string(132, '-').c_str());
    for (const SizeFigures& f : all) {
        for (const auto& [cache, runs] : {std::pair{"warm", &f.warm}, {"cold", &f.cold}}) {
            std::printf("%-6d | %-5s | %-18s | %-18s | %-18s | %-26s | %-26s\n", f.books, cache,
                        Cell(*runs, &Run::captionMs, false).c_str(),
                        Cell(*runs, &Run::coversMs, false).c_str(),
                        Cell(*runs, &Run::floorMs, false).c_str(),
                        Cell(*runs, &Run::captionMs, true).c_str(),
                        Cell(*runs, &Run::coversMs, true).c_str());
        }
    }
    std::printf(
        "\nms from the process's start, median (lowest-highest) of the runs: caption = the "
        "caption loses \" - データのアップデート中...\", covers = the first screen whose rows "
        "all show their covers. floor: listing the content folder and reading every data file "
        "and the first 4 KB of every cover with plain system calls, right beside each run; "
        "ratios are each run's own. Window manager: %s. '-': not measured.\n",
        windowManager ? "openbox" : "none (openbox not installed)");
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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (TakeScaleOption(options, i, argc, argv)) continue;
        if (arg == "--program" && i + 1 < argc)
            program = fs::absolute(argv[++i]);
        else if (arg == "--display" && i + 1 < argc)
            displayNumber = std::atoi(argv[++i]);
    }
    BenchDisplay display;
    if (!display.Start(displayNumber)) {
        std::fprintf(stderr, "Xvfb did not start on :%d\n", displayNumber);
        return 1;
    }
    std::vector<SizeFigures> all;
    for (int books : options.sizes) {
        const ScaleLibrary library =
            MakeScaleLibrary(options.root / std::to_string(books), books);
        if (!InstallProgram(program, library.program)) {
            std::fprintf(stderr, "cannot copy %s into %s\n", program.c_str(),
                         library.program.c_str());
            return 1;
        }
        SizeFigures figures;
        figures.books = books;
        std::printf("N = %d ...\n", books);
        std::fflush(stdout);
        Measure(library, display.Name(), options.runs, options.cold, figures);
        all.push_back(figures);
    }
    PrintTable(all, display.HasWindowManager());
    return 0;
}
