/*
 * Splits comma-separated text into ints in one pass, keeping order and duplicates.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

// The library sizes of a --sizes option: "1000,5000,20000".
inline std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        // atoi stops at the comma itself; a piece without digits becomes 0.
        sizes.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return sizes;
}
