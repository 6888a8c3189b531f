#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The options both scale benchmarks take: which library sizes, where the generated libraries
// live, how many runs, and whether to measure with a cold file cache as well.
struct ScaleOptions {
    std::vector<int> sizes{1000, 5000, 20000};
    std::filesystem::path root = std::filesystem::temp_directory_path() / "tomeshel-scale";
    int runs = 3;
    bool cold = true;
};

// The library sizes of a --sizes option: "1000,5000,20000".
inline std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        sizes.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return sizes;
}

// Takes argv[i] (and its value, moving i past it) when it is one of the shared options.
inline bool TakeScaleOption(ScaleOptions& options, int& i, int argc, char** argv) {
    const std::string arg = argv[i];
    const bool valued = i + 1 < argc;
    if (arg == "--sizes" && valued)
        options.sizes = ParseSizes(argv[++i]);
    else if (arg == "--root" && valued)
        options.root = argv[++i];
    else if (arg == "--runs" && valued)
        options.runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--no-cold")
        options.cold = false;
    else
        return false;
    return true;
}
