#include "shelves/column_sort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Each record's key as a rank: equal keys get equal ranks, a greater key a greater rank.
template <typename Key>
std::vector<int> Ranks(const std::vector<Key>& keys) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> ranks(keys.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k - 1]] < keys[order[k]]) ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
}

template <typename Key, typename KeyOf>
std::vector<int> RanksOf(const BookRecords& list, KeyOf keyOf) {
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (const BookRecord& record : list) keys.push_back(keyOf(record));
    return Ranks(keys);
}

std::vector<int> RanksByColumn(const BookRecords& list, SortColumn column) {
    // Pointers, not copies: the texts stay in their records while they are ranked.
    using Text = const std::u16string*;
    struct TextKey {
        Text text;
        bool operator<(const TextKey& other) const { return *text < *other.text; }
    };
    switch (column) {
        case SortColumn::Title:
            return RanksOf<TextKey>(list, [](const BookRecord& r) { return TextKey{&r.title}; });
        case SortColumn::Number:
            return RanksOf<std::int32_t>(list, [](const BookRecord& r) { return r.number; });
        case SortColumn::Author:
            return RanksOf<TextKey>(list, [](const BookRecord& r) { return TextKey{&r.author}; });
        case SortColumn::DownloadDate:
            return RanksOf<TextKey>(list,
                                    [](const BookRecord& r) { return TextKey{&r.downloaddate}; });
    }
    return {};
}

// The exchange sort over ranks, ascending, returning which record ends at each position.
// Pass i carries the record at i along the later positions and trades it for every smaller
// one it meets, which is what the exchanges at i do. Nothing below the least remaining rank
// exists, so the pass ends as soon as it carries that rank: the later positions would not
// change.
std::vector<int> ExchangeSortOrder(std::vector<int> ranks) {
    const int n = static_cast<int>(ranks.size());
    std::vector<int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> at(n);
    std::iota(at.begin(), at.end(), 0);
    for (int i = 0; i < n; ++i) {
        const int least = sorted[i];
        int carried = ranks[i];
        if (carried == least) continue;
        int carriedRecord = at[i];
        for (int j = i + 1; j < n; ++j) {
            if (ranks[j] < carried) {
                std::swap(carried, ranks[j]);
                std::swap(carriedRecord, at[j]);
                if (carried == least) break;
            }
        }
        ranks[i] = carried;
        at[i] = carriedRecord;
    }
    return at;
}

}  // namespace

void SortBooks(BookRecords& list, SortColumn column, bool ascending) {
    std::vector<int> ranks = RanksByColumn(list, column);
    if (!ascending) {
        // Descending exchanges where ascending would not: the same sort on mirrored ranks.
        for (int& rank : ranks) rank = -rank;
    }
    const std::vector<int> order = ExchangeSortOrder(std::move(ranks));

    std::vector<BookRecords::iterator> nodes;
    nodes.reserve(list.size());
    for (auto node = list.begin(); node != list.end(); ++node) nodes.push_back(node);
    // Relinks the nodes in their new order; no record is copied or moved in memory.
    BookRecords sortedList;
    for (int record : order) sortedList.splice(sortedList.end(), list, nodes[record]);
    list.swap(sortedList);
}
