#include "shelves/column_sort.h"

#include <algorithm>
#include <cstddef>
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
            return RanksOf<TextKey>(list, [](const BookRecord& r) { return TextKey{&ShownTitle(r)}; });
        case SortColumn::Number:
            return RanksOf<std::int32_t>(list, [](const BookRecord& r) { return r.number; });
        case SortColumn::Author:
            return RanksOf<TextKey>(list, [](const BookRecord& r) { return TextKey{&ShownAuthor(r)}; });
        case SortColumn::DownloadDate:
            return RanksOf<TextKey>(list,
                                    [](const BookRecord& r) { return TextKey{&r.downloaddate}; });
    }
    return {};
}

// Records with a smaller rank before each record: a Fenwick tree over the ranks, filled in
// list order.
std::vector<int> SmallerBefore(const std::vector<int>& ranks, int rankCount) {
    std::vector<int> tree(static_cast<std::size_t>(rankCount) + 1, 0);
    std::vector<int> smaller(ranks.size());
    for (std::size_t p = 0; p < ranks.size(); ++p) {
        int count = 0;
        for (int k = ranks[p]; k > 0; k -= k & -k) count += tree[k];
        smaller[p] = count;
        for (int k = ranks[p] + 1; k <= rankCount; k += k & -k) ++tree[k];
    }
    return smaller;
}

// The exchange sort over ranks (0 to rankCount - 1), ascending, returning which record ends
// at each position, without its n^2/2 comparisons.
//
// Pass i carries the record at i along the later positions and trades it for every smaller
// one it meets, so position i receives the first of the least records left. Seen from the
// records of one rank v, with every smaller record marked 0 and every greater one left out
// (their exchanges with each other do not change where the v records stand), a pass that
// still has a 0 to place takes the first 0 away, and when v records stand before that 0,
// the first of them lands where the 0 was, behind the others of that leading run. Once no
// smaller record is left the v records are placed in the order they then stand in. So the v
// records end in the order of a ring that takes them in list order, turning by one for each
// smaller record met after the first of them.
std::vector<int> ExchangeSortOrder(const std::vector<int>& ranks, int rankCount) {
    const std::vector<int> smallerBefore = SmallerBefore(ranks, rankCount);
    // The records of each rank in list order; first[v] also counts the records below rank v.
    std::vector<int> first(static_cast<std::size_t>(rankCount) + 1, 0);
    for (int rank : ranks) ++first[rank + 1];
    for (int v = 0; v < rankCount; ++v) first[v + 1] += first[v];
    std::vector<int> byRank(ranks.size());
    std::vector<int> next(first.begin(), first.end() - 1);
    for (std::size_t p = 0; p < ranks.size(); ++p) byRank[next[ranks[p]]++] = static_cast<int>(p);

    std::vector<int> order;
    order.reserve(ranks.size());
    std::vector<int> ring;
    for (int v = 0; v < rankCount; ++v) {
        // The ring reads from ring[front] to its end, then from its start up to front.
        ring.clear();
        std::size_t front = 0;
        const auto turn = [&](int steps) {
            if (!ring.empty()) front = (front + static_cast<std::size_t>(steps)) % ring.size();
        };
        int seen = 0;  // smaller records before the last record taken in
        for (int k = first[v]; k < first[v + 1]; ++k) {
            const int record = byRank[k];
            turn(smallerBefore[record] - seen);
            seen = smallerBefore[record];
            if (front == 0) {
                ring.push_back(record);
            } else {
                ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(front), record);
                ++front;
            }
        }
        turn(first[v] - seen);
        order.insert(order.end(), ring.begin() + static_cast<std::ptrdiff_t>(front), ring.end());
        order.insert(order.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(front));
    }
    return order;
}

}  // namespace

void SortBooks(BookRecords& list, SortColumn column, bool ascending) {
    std::vector<int> ranks = RanksByColumn(list, column);
    const int rankCount = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
    if (!ascending) {
        // Descending exchanges where ascending would not: the same sort on mirrored ranks.
        for (int& rank : ranks) rank = rankCount - 1 - rank;
    }
    const std::vector<int> order = ExchangeSortOrder(ranks, rankCount);

    std::vector<BookRecords::iterator> nodes;
    nodes.reserve(list.size());
    for (auto node = list.begin(); node != list.end(); ++node) nodes.push_back(node);
    // Relinks the nodes in their new order; no record is copied or moved in memory.
    BookRecords sortedList;
    for (int record : order) sortedList.splice(sortedList.end(), list, nodes[record]);
    list.swap(sortedList);
}
