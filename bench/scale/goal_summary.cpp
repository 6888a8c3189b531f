/*
 * Prints goals as rows and library sizes as columns, followed by a tally. For each cell, Judge
 * looks up the figure and the limit at that size and gives a verdict; the verdict feeds the tally,
 * and Cell turns it into text. Nothing is kept between calls, and the output goes to stdout.
 */
#include "bench/scale/goal_summary.h"

#include <cstdio>
#include <set>

namespace {

// Least widths in characters: printf pads shorter text but does not cut longer text, which pushes
// the rest of its row to the right.
constexpr int kGoalWidth = 70;
constexpr int kLimitWidth = 36;
constexpr int kCellWidth = 16;

std::string Number(double value, const std::string& unit) {
    char text[32];
    // Ratios keep two decimals and other units one, so 1.234 becomes "1.23x" and 80.04 becomes
    // "80.0".
    std::snprintf(text, sizeof text, unit == "x" ? "%.2fx" : "%.1f", value);
    return text;
}

// A limit as short as it reads: "80", "1.5x".
std::string LimitNumber(double value, const std::string& unit) {
    char text[32];
    std::snprintf(text, sizeof text, unit == "x" ? "%gx" : "%g", value);
    return text;
}

// "<= 80 MB at 20000, 280 MB at 100000"
std::string LimitText(const GoalLine& line) {
    std::string text;
    // The map is sorted by books, so the limits read from the smallest library to the largest.
    for (const auto& [books, limit] : line.limits) {
        text += text.empty() ? "<= " : ", ";
        text += LimitNumber(limit, line.unit) + (line.unit == "x" ? "" : " " + line.unit) + " at " +
                std::to_string(books);
    }
    return line.elsewhere.empty() ? text : text + " (" + line.elsewhere + ")";
}

enum class Verdict { Met, Missed, NotMeasured, Informative };

Verdict Judge(const GoalLine& line, int books, double& figure) {
    const auto measured = line.figures.find(books);
    // -1 stands for an absent figure, so a negative figure in the map counts as unmeasured too,
    // while 0 is a real measurement.
    figure = measured == line.figures.end() ? -1 : measured->second;
    const auto limit = line.limits.find(books);
    if (figure < 0) return limit == line.limits.end() ? Verdict::Informative : Verdict::NotMeasured;
    if (limit == line.limits.end()) return Verdict::Informative;
    // A figure equal to its limit meets it. The unrounded value is compared, so with a limit of 80
    // a figure of 80.04 prints as "80.0 MISSED".
    return figure <= limit->second ? Verdict::Met : Verdict::Missed;
}

std::string Cell(const GoalLine& line, Verdict verdict, double figure) {
    if (figure < 0 || !line.elsewhere.empty()) return "-";
    const char* said = verdict == Verdict::Met      ? "met"
                       : verdict == Verdict::Missed ? "MISSED"
                                                    : "info";
    return Number(figure, line.unit) + " " + said;
}

}  // namespace

void PrintGoalSummary(const std::string& title, const std::vector<GoalLine>& lines,
                      const std::vector<int>& runSizes) {
    // The set sorts the sizes and merges a run size with a limit's size when they are the same,
    // giving one column for both.
    std::set<int> sizes(runSizes.begin(), runSizes.end());
    for (const GoalLine& line : lines)
        for (const auto& [books, limit] : line.limits) sizes.insert(books);

    std::printf("\n%s\n%-*s | %-*s", title.c_str(), kGoalWidth, "goal (ms, MB or x the floor)",
                kLimitWidth, "limit");
    for (int books : sizes) {
        char heading[32];
        std::snprintf(heading, sizeof heading, "N = %d", books);
        std::printf(" | %-*s", kCellWidth, heading);
    }
    // The rule's length follows the row: 3 is the " | " between the first two columns, and 19 is "
    // | " plus a cell of 16. Two sizes give 70 + 36 + 3 + 38 = 147 dashes.
    std::printf("\n%s\n",
                std::string(kGoalWidth + kLimitWidth + 3 + 19 * sizes.size(), '-').c_str());
    int met = 0, missed = 0, notMeasured = 0;
    for (const GoalLine& line : lines) {
        std::printf("%-*s | %-*s", kGoalWidth, line.goal.c_str(), kLimitWidth,
                    LimitText(line).c_str());
        for (int books : sizes) {
            double figure = -1;
            const Verdict verdict = Judge(line, books, figure);
            // Each comparison adds 0 or 1. Informative cells enter none of the three counts, even
            // when they show "-".
            met += verdict == Verdict::Met;
            missed += verdict == Verdict::Missed;
            notMeasured += verdict == Verdict::NotMeasured;
            std::printf(" | %-*s", kCellWidth, Cell(line, verdict, figure).c_str());
        }
        std::printf("\n");
    }
    std::printf(
        "\ngoals: %d met, %d MISSED, %d not measured in this run ('-'); 'info': a size the goal "
        "sets no limit at, shown to compare.\n",
        met, missed, notMeasured);
}
