#pragma once

#include <vector>

#include "bench/scale/scale_results.h"

// The scale benchmark's tables, one column a library size: every figure beside its floor; how
// the figures grow from 20,000 books to 100,000 (when the run holds both); and the goals of
// the large-library work with what this run measured of them. catalogue: the start-ups with
// the reading app's catalogue were measured.
void PrintTable(const std::vector<SizeResults>& all, bool catalogue);
void PrintGrowth(const std::vector<SizeResults>& all, bool catalogue);
void PrintGoals(const std::vector<SizeResults>& all, bool catalogue);
