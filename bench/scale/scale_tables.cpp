/*
 * Turns the results of each library size into three printed reports: a table of figures against
 * their floors, a table of growth between two sizes, and a summary of goals. A row is a name and a
 * FigureOf, a small function that picks one figure out of a SizeResults, so the same row can be
 * read at whichever size is wanted. The results are only read, and the reports share nothing but
 * constants, so they can be printed in any order. A negative figure means not measured all the way
 * through: it prints as "-" in the two tables and never wins a search for the worst.
 */
#include "bench/scale/scale_tables.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "bench/scale/goal_summary.h"

namespace {

// Chooses among three forms. An unmeasured figure gives "-", a figure without a usable floor gives
// the figure alone, and otherwise both are shown with their ratio: 30 ms over a floor of 12 ms
// prints "30.0 / 12.0 = 2.5x". Testing for a floor of zero or less also keeps the division from
// dividing by zero.
void PrintCell(const Figure& f, bool ratio) {
    char text[64];
    if (f.ms < 0)
        std::snprintf(text, sizeof text, "-");
    else if (!ratio || f.floorMs <= 0)
        std::snprintf(text, sizeof text, "%.1f", f.ms);
    else
        std::snprintf(text, sizeof text, "%.1f / %.1f = %.1fx", f.ms, f.floorMs, f.ms / f.floorMs);
    // The separator and the padded text make 27 characters, the width PrintTable counts for each
    // size in its rule. A longer text isn't cut here, it pushes the rest of the row to the right.
    std::printf(" | %-24s", text);
}

// Names are padded to this width but not cut, so a longer name would shift the columns of its row.
constexpr int kNameWidth = 50;

// A line of the tables: a figure of each size's results.
using FigureOf = std::function<Figure(const SizeResults&)>;

// The member pointer is captured by value, so the returned function stays usable after this call
// and can be applied to one size after another.
FigureOf Member(Figure SizeResults::*member) {
    return [member](const SizeResults& r) { return r.*member; };
}
FigureOf Watched(Figure WatchFigures::*member) {
    return [member](const SizeResults& r) { return r.watch.*member; };
}
FigureOf SortStall(Figure SortStalls::*member) {
    return [member](const SizeResults& r) { return r.sortStalls.*member; };
}
// Two steps down: which picks one of the start-ups in the results, member a figure inside it. The
// operators group from the left, as (r.*which).*member.
FigureOf Startup(StartupFigures SizeResults::*which, Figure StartupFigures::*member) {
    return [which, member](const SizeResults& r) { return r.*which.*member; };
}
// Wraps a plain number of megabytes as a Figure so that memory can share the rows made for times.
// The ms field then holds megabytes, and an unmeasured -1 stays -1.
FigureOf StartupMegabytes(StartupFigures SizeResults::*which, double StartupFigures::*member) {
    return [which, member](const SizeResults& r) { return Figure{r.*which.*member, -1}; };
}

// The start-up's libraries: name suffix and figures.
const std::pair<const char*, StartupFigures SizeResults::*> kStartups[] = {
    {"", &SizeResults::start},
    {", catalogue all fetched", &SizeResults::startFetched},
    {", catalogue none fetched", &SizeResults::startUnfetched}};

// The stalls of the actions the open window times, by the names of their lines.
const std::pair<const char*, Figure SortStalls::*> kSortStalls[] = {
    {"d longest stall, SortByColumn title, All tab", &SortStalls::titleAll},
    {"d longest stall, SortByColumn volume, All tab", &SortStalls::volumeAll},
    {"d longest stall, SortByColumn title, shelf of N", &SortStalls::titleShelf},
    {"d longest stall, SortByColumn volume, shelf of N", &SortStalls::volumeShelf}};
// These names are constants because PrintTable and GrowthLines both use them, which keeps a stall
// under the same name in both tables.
const char kCloseStall[] = "e longest stall, the close (saves)";
const char kMoveStall[] = "f longest stall, MoveToShelf of 1,000 rows";
const char kSearchStall[] = "g longest stall, search keystroke";
const char kRestartStall[] = "k longest stall, restart (menu) -> books scanned";

// Without the catalogue only the first entry of kStartups counts, so the library alone has to stay
// first in that array.
std::size_t StartupsMeasured(bool catalogue) { return catalogue ? std::size(kStartups) : 1; }

}  // namespace

// Prints one row for each figure and one column for each entry of all, in the order given. The
// catalogue flag only decides how many start-ups get rows; other figures that were not measured
// keep their row and show "-".
void PrintTable(const std::vector<SizeResults>& all, bool catalogue) {
    std::printf("\n%-*s", kNameWidth, "figure (ms; measured / floor = ratio)");
    for (const SizeResults& r : all) {
        char heading[32];
        std::snprintf(heading, sizeof heading, "N = %d", r.books);
        std::printf(" | %-24s", heading);
    }
    // The rule spans the name column and 27 characters for each size: with three sizes, 50 + 81 =
    // 131 dashes.
    std::printf("\n%s\n", std::string(kNameWidth + 27 * all.size(), '-').c_str());
    // Pass false for ratio where a figure has no floor to be compared with, such as stalls and
    // memory; PrintCell then shows the figure alone.
    const auto line = [&](const std::string& name, const FigureOf& figure, bool ratio = true) {
        std::printf("%-*s", kNameWidth, name.c_str());
        for (const SizeResults& r : all) PrintCell(figure(r), ratio);
        std::printf("\n");
    };
    const std::size_t startups = catalogue ? std::size(kStartups) : 1;
    for (std::size_t s = 0; s < startups; ++s) {
        const auto& [library, which] = kStartups[s];
        // The first suffix in kStartups is empty, so " cache" completes the name as "a start-up,
        // warm cache". The others read "a start-up, warm, catalogue all fetched". The memory rows
        // take the bare suffix instead.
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
    // Starts at 1 because the library alone has no catalogue to land. Without the catalogue
    // startups is 1 and the loop adds no row.
    for (std::size_t s = 1; s < startups; ++s)
        line(std::string("b longest stall, landing") + kStartups[s].first,
             Startup(kStartups[s].second, &StartupFigures::landingStall), false);
    line("b longest stall, first update step", Member(&SizeResults::stallFirstStep), false);
    line("c RefreshList of N rows", Member(&SizeResults::refill));
    line("c screen of rows, first paint", Member(&SizeResults::paintFirst));
    line("c screen of rows, again", Member(&SizeResults::paintAgain));
    line("d SortByColumn title, All tab", Member(&SizeResults::sortTitleAll));
    line("d SortByColumn volume, All tab", Member(&SizeResults::sortVolumeAll));
    line("d SortByColumn title, shelf of N", Member(&SizeResults::sortTitleShelf));
    line("d SortByColumn volume, shelf of N", Member(&SizeResults::sortVolumeShelf));
    for (const auto& [name, stall] : kSortStalls) line(name, SortStall(stall), false);
    line("e SaveShelfData", Member(&SizeResults::save));
    line("e LoadShelfData", Member(&SizeResults::load));
    line(kCloseStall, Member(&SizeResults::closeStall), false);
    line("f MoveToShelf of 1,000 rows", Member(&SizeResults::move));
    line(kMoveStall, Member(&SizeResults::moveStall), false);
    line("g search keystroke", Member(&SizeResults::search));
    line(kSearchStall, Member(&SizeResults::searchStall), false);
    line("h CSV export, All tab + shelves", Member(&SizeResults::exportCsv));
    line("j series view on, All tab", Member(&SizeResults::seriesOn));
    // MeasureSeriesView gives switching off no floor, so this row has no ratio, unlike switching
    // on.
    line("j series view off, All tab", Member(&SizeResults::seriesOff), false);
    line("i book folder made -> its record", Watched(&WatchFigures::added));
    line("i book folder removed -> record gone", Watched(&WatchFigures::removed));
    line(
        "i   slowest change notice",
        [](const SizeResults& r) {
            // noticeMs is a bare number and not a Figure, so Watched can't reach it and it is
            // wrapped here without a floor.
            return Figure{r.watch.noticeMs, -1};
        },
        false);
    line("i longest stall, folder made", Watched(&WatchFigures::stallAdded), false);
    line("i longest stall, folder removed", Watched(&WatchFigures::stallRemoved), false);
    line(kRestartStall, Member(&SizeResults::restartStall), false);
    // The text is itself the format string, so a percent sign added to it would have to be written
    // twice.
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
        "target is 100 ms. b start-up stalls are the best of the runs, the others the worst. "
        "A stall of an action runs from the action, started from the event loop as a click "
        "or key starts it, until 100 ms after what it waits for: b landing, the catalogue's "
        "first landing with books; b first update step, its last part; e, the window closed "
        "(settings, shelf file and start-up index saved); k, the menu's restart on a copy of "
        "the program folder (once), until its scan has landed with every book; d f g at "
        "once. '-': not measured.\n");
}

namespace {

// The sizes the growth is shown between, and its goals.
constexpr int kGrowthFrom = 20000;
constexpr int kGrowthTo = 100000;
// The books grow fivefold, from 20000 to 100000, so a limit of 5.5 leaves a tenth above growth in
// step with the books.
constexpr double kGrowthGoal = 5.5;
constexpr double kStallGoalMs = 100;
// The most peak memory a start-up may take, at each size.
constexpr double kPeakGoalMb = 80;
// Applies at kGrowthTo, while kPeakGoalMb applies at kGrowthFrom. That allows 3.5 times the memory
// for five times the books.
constexpr double kPeakGoalLargeMb = 280;

// A line of the growth table: a stall is held to its own goal at the larger size.
struct GrowthLine {
    std::string name;
    FigureOf figure;
    // When true, PrintGrowth judges the row by its time at the larger size instead of by its
    // growth, and PrintGoals leaves it out of the worst growth.
    bool stall = false;
};

// Builds the rows without reading any result; the callers apply each row's function to the two
// sizes they compare. PrintGrowth prints in this order, and PrintGoals keeps the earlier row when
// two grow equally. Costs leave stall at false, so a new stall row must pass true or it would be
// held to the growth goal.
std::vector<GrowthLine> GrowthLines(bool catalogue) {
    std::vector<GrowthLine> lines;
    const auto add = [&](const std::string& name, const FigureOf& figure, bool stall = false) {
        lines.push_back({name, figure, stall});
    };
    const std::size_t startups = StartupsMeasured(catalogue);
    for (std::size_t s = 0; s < startups; ++s) {
        const auto& [library, which] = kStartups[s];
        const std::string name = s == 0 ? " cache" : library;
        add("a start-up, warm" + name, Startup(which, &StartupFigures::warm));
        add("a start-up, cold" + name, Startup(which, &StartupFigures::cold));
    }
    for (std::size_t s = 0; s < startups; ++s) {
        const auto& [library, which] = kStartups[s];
        add(std::string("a   peak RSS, warm") + library,
            StartupMegabytes(which, &StartupFigures::rssWarmMb));
        add(std::string("a   peak RSS, cold") + library,
            StartupMegabytes(which, &StartupFigures::rssColdMb));
    }
    add("d SortByColumn title, All tab", Member(&SizeResults::sortTitleAll));
    add("d SortByColumn volume, All tab", Member(&SizeResults::sortVolumeAll));
    add("d SortByColumn title, shelf of N", Member(&SizeResults::sortTitleShelf));
    add("d SortByColumn volume, shelf of N", Member(&SizeResults::sortVolumeShelf));
    add("e SaveShelfData", Member(&SizeResults::save));
    add("g search keystroke", Member(&SizeResults::search));
    for (std::size_t s = 0; s < startups; ++s)
        add(std::string("b longest stall, start-up") + kStartups[s].first,
            Startup(kStartups[s].second, &StartupFigures::stall), true);
    add("b longest stall, start-up + slow fetch", Member(&SizeResults::stallFetch), true);
    add("i longest stall, folder made", Watched(&WatchFigures::stallAdded), true);
    add("i longest stall, folder removed", Watched(&WatchFigures::stallRemoved), true);
    for (std::size_t s = 1; s < startups; ++s)
        add(std::string("b longest stall, landing") + kStartups[s].first,
            Startup(kStartups[s].second, &StartupFigures::landingStall), true);
    add("b longest stall, first update step", Member(&SizeResults::stallFirstStep), true);
    for (const auto& [name, stall] : kSortStalls) add(name, SortStall(stall), true);
    add(kCloseStall, Member(&SizeResults::closeStall), true);
    add(kMoveStall, Member(&SizeResults::moveStall), true);
    add(kSearchStall, Member(&SizeResults::searchStall), true);
    add(kRestartStall, Member(&SizeResults::restartStall), true);
    return lines;
}

// The pointer leads into all, so it holds only as long as that vector is left unchanged. If a size
// occurs twice, the first entry is taken; if it is absent, the result is null.
const SizeResults* Find(const std::vector<SizeResults>& all, int books) {
    for (const SizeResults& r : all)
        if (r.books == books) return &r;
    return nullptr;
}

// The figure at kGrowthTo over the figure at kGrowthFrom; -1 when either is missing.
double Growth(double before, double after) {
    // A figure of zero at the smaller size also counts as missing, since it can't be divided by.
    // From 40 to 210 the growth is 5.25.
    return before > 0 && after >= 0 ? after / before : -1;
}

}  // namespace

// How the figures grow from kGrowthFrom books to kGrowthTo; nothing when the run did not hold
// both sizes. Stalls are held to their own goal at the larger size.
void PrintGrowth(const std::vector<SizeResults>& all, bool catalogue) {
    const SizeResults* from = Find(all, kGrowthFrom);
    const SizeResults* to = Find(all, kGrowthTo);
    // The default sizes in ScaleOptions end at 20000, so a run with them prints no growth table;
    // 100000 has to be asked for with --sizes.
    if (from == nullptr || to == nullptr) return;
    char fromHeading[32], toHeading[32];
    std::snprintf(fromHeading, sizeof fromHeading, "N = %d", kGrowthFrom);
    std::snprintf(toHeading, sizeof toHeading, "N = %d", kGrowthTo);
    std::printf("\n%-*s | %-10s | %-10s | %-8s | %s\n", kNameWidth, "growth (ms or MB)",
                fromHeading, toHeading, "growth", "goal");
    // 58 covers the columns after the name: 40 up to the goal, and 18 for the longest stall
    // verdict, "MISSED (<= 100 ms)".
    std::printf("%s\n", std::string(kNameWidth + 58, '-').c_str());
    for (const GrowthLine& line : GrowthLines(catalogue)) {
        const double before = line.figure(*from).ms, after = line.figure(*to).ms;
        // A row is dropped only when both sizes lack the figure. With one of them present it is
        // still printed, with "-" for the other size and for the growth.
        if (before < 0 && after < 0) continue;  // not measured in this run
        const double growth = Growth(before, after);
        char cells[3][32];
        const double values[3] = {before, after, growth};
        // The format is chosen for each cell: "-" for a missing value, one decimal for the two
        // figures and two decimals with an x for the growth. The "-" format has no conversion, so
        // the value passed along with it is ignored.
        for (int c = 0; c < 3; ++c)
            std::snprintf(cells[c], sizeof cells[c],
                          values[c] < 0 ? "-"
                          : c < 2       ? "%.1f"
                                        : "%.2fx",
                          values[c]);
        // The verdict uses one number only, and the limits are inclusive. A stall going from 20 to
        // 100 ms is met although it grew fivefold, while a cost going from 40 to 240 is missed at
        // 6.00x however short it is. A missing number gives "-" and neither verdict.
        char goal[48];
        if (line.stall)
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
        std::printf("%-*s | %-10s | %-10s | %-8s | %s\n", kNameWidth, line.name.c_str(), cells[0],
                    cells[1], cells[2], goal);
    }
    std::printf(
        "\ngrowth: the figure at %d books / the figure at %d (each the best of the runs, peak "
        "RSS the highest); goal: the growth at most %.1fx, a stall at most %.0f ms at %d "
        "books.\n",
        kGrowthTo, kGrowthFrom, kGrowthGoal, kStallGoalMs, kGrowthTo);
}

// Gathers the goals as GoalLine entries, each with its limits and its figures keyed by number of
// books, and hands them all to PrintGoalSummary at the end. The catalogue flag affects only which
// costs enter the worst growth: the goals for start-ups with the catalogue are added either way,
// and carry -1 where nothing was measured.
void PrintGoals(const std::vector<SizeResults>& all, bool catalogue) {
    std::vector<int> sizes;
    for (const SizeResults& r : all) sizes.push_back(r.books);
    std::vector<GoalLine> lines;
    const auto line = [&](std::string goal, const std::string& unit, std::map<int, double> limits,
                          const std::function<double(const SizeResults&)>& figure) {
        // This reference points into lines and is good only until the next entry is added, so the
        // figure functions called below must not add goals themselves.
        GoalLine& added = lines.emplace_back();
        added.goal = std::move(goal);
        added.unit = unit;
        added.limits = std::move(limits);
        // Every size gets its figure, even one without a limit, and an unmeasured figure goes in
        // as -1. If a size occurs twice, the later result replaces the earlier.
        for (const SizeResults& r : all) added.figures[r.books] = figure(r);
    };
    const auto memory = [&](const std::string& goal, StartupFigures SizeResults::*which) {
        line("peak memory, start-up" + goal, "MB",
             {{kGrowthFrom, kPeakGoalMb}, {kGrowthTo, kPeakGoalLargeMb}},
             [which](const SizeResults& r) {
                 // The goal is held against the higher of the two peaks. If only one was measured,
                 // the -1 of the other loses; if neither was, the result stays -1.
                 return std::max((r.*which).rssWarmMb, (r.*which).rssColdMb);
             });
    };
    memory(": every book fetched, 50 shelves", &SizeResults::start);
    memory(" with the catalogue, every book fetched", &SizeResults::startFetched);
    memory(" with the catalogue, none fetched (first start)", &SizeResults::startUnfetched);

    // A stall has a limit at kGrowthTo alone. The function is captured by copy, and the Figure it
    // returns is reduced to its ms.
    const auto stall = [&](const std::string& goal, const FigureOf& figure) {
        line("longest stall, " + goal, "ms", {{kGrowthTo, kStallGoalMs}},
             [figure](const SizeResults& r) { return figure(r).ms; });
    };
    stall("start-up", Startup(&SizeResults::start, &StartupFigures::stall));
    stall("start-up with the catalogue, every book fetched",
          Startup(&SizeResults::startFetched, &StartupFigures::stall));
    stall("start-up with the catalogue, none fetched",
          Startup(&SizeResults::startUnfetched, &StartupFigures::stall));
    stall("the catalogue's landing, every book fetched",
          Startup(&SizeResults::startFetched, &StartupFigures::landingStall));
    stall("the catalogue's landing, none fetched",
          Startup(&SizeResults::startUnfetched, &StartupFigures::landingStall));
    stall("a listing's landing, book folder made", Watched(&WatchFigures::stallAdded));
    stall("a listing's landing, book folder removed", Watched(&WatchFigures::stallRemoved));
    stall("a step's landing, the first update step", Member(&SizeResults::stallFirstStep));
    stall("a step's landing, start-up + slow fetch", Member(&SizeResults::stallFetch));
    stall("a column sort (the slowest of the four)", [](const SizeResults& r) {
        // Starting from -1 keeps the result unmeasured when none of the four sorts was timed. With
        // stalls of 40, 85, -1 and 60 the result is 85.
        double worst = -1;
        for (const auto& [name, member] : kSortStalls)
            worst = std::max(worst, (r.sortStalls.*member).ms);
        return Figure{worst, -1};
    });
    stall("a search keystroke", Member(&SizeResults::searchStall));
    stall("MoveToShelf of 1,000 rows", Member(&SizeResults::moveStall));
    stall("the restart (menu)", Member(&SizeResults::restartStall));
    stall("the close's save", Member(&SizeResults::closeStall));

    // The worst growth of the costs (the stalls are held to their own limit above).
    GoalLine& growth = lines.emplace_back();
    growth.unit = "x";
    growth.limits = {{kGrowthTo, kGrowthGoal}};
    // The two sizes are written out as text here, so they have to be changed together with
    // kGrowthFrom and kGrowthTo.
    growth.goal = "every cost grows from 20000 to 100000 books";
    const SizeResults* from = Find(all, kGrowthFrom);
    const SizeResults* to = Find(all, kGrowthTo);
    // Without both sizes no growth can be worked out, and this goal keeps its limit with no figure
    // at all.
    if (from != nullptr && to != nullptr) {
        double worst = -1;
        std::string worstName;
        for (const GrowthLine& g : GrowthLines(catalogue)) {
            // Stalls and incomplete pairs come out as -1, which can't exceed the starting value of
            // worst, so they are passed over. Of growths 4.8, 5.3 and 5.3 the first 5.3 is kept,
            // with its name.
            const double grown = g.stall ? -1 : Growth(g.figure(*from).ms, g.figure(*to).ms);
            if (grown > worst) {
                worst = grown;
                worstName = g.name;
            }
        }
        growth.figures[kGrowthTo] = worst;
        // The name of the slowest-growing cost is added only when at least one growth was found;
        // otherwise the figure is -1 and there is nothing to name.
        if (worst >= 0) growth.goal += " (worst: " + worstName + ")";
    }

    // Adding an entry can move the others in memory, so growth has to be finished before this
    // point. This goal and the next get no figures here, only a limit at 20000 books and the name
    // startup_bench in elsewhere.
    GoalLine& warm = lines.emplace_back();
    warm.goal = "warm start-up / its floor";
    warm.unit = "x";
    warm.limits = {{kGrowthFrom, 1.5}};
    warm.elsewhere = "startup_bench";
    GoalLine& first = lines.emplace_back();
    first.goal = "first screen, first start with the catalogue, none fetched / floor";
    first.unit = "x";
    first.limits = {{kGrowthFrom, 2.0}};
    first.elsewhere = "startup_bench";

    PrintGoalSummary("goals of the large-library work (scale_bench)", lines, sizes);
}
