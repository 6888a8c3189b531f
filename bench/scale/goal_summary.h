#pragma once

#include <map>
#include <string>
#include <vector>

// The goals of the large-library work as the last table a benchmark prints: each goal's figure
// at each size of the run, read against the goal's limit at the sizes the goal is set for.

struct GoalLine {
    std::string goal;
    std::string unit;               // of the figures and the limits: "MB", "ms" or "x"
    std::map<int, double> limits;   // books -> the most the goal allows at that size
    std::map<int, double> figures;  // books -> the figure measured; absent or < 0: not measured
    std::string elsewhere;          // the benchmark that measures it, when this one does not
};

// Under the title, one column for each size of the run and each size a limit is set at. A cell
// holds the figure and "met" or "MISSED" where the goal sets a limit, "info" where it sets none,
// and "-" where nothing was measured. Ends with how many of the limits were met, missed and not
// measured.
void PrintGoalSummary(const std::string& title, const std::vector<GoalLine>& lines,
                      const std::vector<int>& runSizes);
