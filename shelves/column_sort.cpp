#include "shelves/column_sort.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Each record's key as a rank: equal keys get equal ranks, a greater key a greater rank.
struct Ranked {
    std::vector<int> ranks;
    int count = 0;  // of distinct keys
};

Ranked NumberRanks(const std::vector<std::int32_t>& numbers) {
    std::vector<std::pair<std::int32_t, int>> sorted(numbers.size());
    for (std::size_t p = 0; p < numbers.size(); ++p) sorted[p] = {numbers[p], static_cast<int>(p)};
    std::sort(sorted.begin(), sorted.end());
    Ranked ranked{std::vector<int>(numbers.size()), 0};
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        if (k > 0 && sorted[k - 1].first < sorted[k].first) ++ranked.count;
        ranked.ranks[sorted[k].second] = ranked.count;
    }
    if (!sorted.empty()) ++ranked.count;
    return ranked;
}

// Texts repeat a lot (the volumes of a series share their title and author), so each
// distinct text is found by its hash and only the distinct ones are sorted: the texts,
// scattered over the heap, are read about twice each instead of at every comparison.
Ranked TextRanks(const std::vector<std::u16string_view>& texts) {
    // Sized by the distinct texts as they come, so that a few thousand of them stay in the
    // cache.
    std::unordered_map<std::u16string_view, int> idOf;
    std::vector<std::u16string_view> distinct;
    std::vector<int> ids(texts.size());
    for (std::size_t p = 0; p < texts.size(); ++p) {
        if (p > 0 && texts[p] == texts[p - 1]) {  // as in a sorted list: no look-up
            ids[p] = ids[p - 1];
            continue;
        }
        const auto [found, added] = idOf.try_emplace(texts[p], static_cast<int>(distinct.size()));
        if (added) distinct.push_back(texts[p]);
        ids[p] = found->second;
    }
    std::vector<int> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&distinct](int a, int b) { return distinct[a] < distinct[b]; });
    std::vector<int> rankOf(distinct.size());
    for (std::size_t k = 0; k < order.size(); ++k) rankOf[order[k]] = static_cast<int>(k);
    Ranked ranked{std::vector<int>(texts.size()), static_cast<int>(distinct.size())};
    for (std::size_t p = 0; p < texts.size(); ++p) ranked.ranks[p] = rankOf[ids[p]];
    return ranked;
}

// Walks the list once, keeping its nodes (in list order) and each record's key: after a
// sort the nodes lie scattered in memory, and each step of the walk waits for the memory.
template <typename Key, typename KeyOf>
std::vector<Key> WalkList(BookRecords& list, std::vector<BookRecords::iterator>& nodes,
                          KeyOf keyOf) {
    std::vector<Key> keys;
    keys.reserve(list.size());
    nodes.reserve(list.size());
    for (auto node = list.begin(); node != list.end(); ++node) {
        nodes.push_back(node);
        keys.push_back(keyOf(*node));
    }
    return keys;
}

Ranked RanksByColumn(BookRecords& list, SortColumn column,
                     std::vector<BookRecords::iterator>& nodes) {
    // Views, not copies: the texts stay in their records while they are ranked.
    using Text = std::u16string_view;
    switch (column) {
        case SortColumn::Title:
            return TextRanks(WalkList<Text>(list, nodes, ShownTitle));
        case SortColumn::Number:
            return NumberRanks(
                WalkList<std::int32_t>(list, nodes, [](const BookRecord& r) { return r.number; }));
        case SortColumn::Author:
            return TextRanks(WalkList<Text>(list, nodes, ShownAuthor));
        case SortColumn::DownloadDate:
            return TextRanks(WalkList<Text>(
                list, nodes, [](const BookRecord& r) -> Text { return r.downloaddate; }));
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

// The free places of one rank's stretch of the sorted list in a Fenwick tree, so that the
// index-th free place is found and taken in O(log m) for m places.
class FreePlaces {
public:
    // Makes count places, every one free. The tree is a whole one of twice the greatest power
    // of two within count, so that the search needs no bound check: the places past count
    // are free as well, but lie after every real one and are never reached, as at most as
    // many places are taken as there are.
    void Reset(int count) {
        high_ = 1;
        while (high_ * 2 <= count) high_ *= 2;
        tree_.resize(static_cast<std::size_t>(high_) * 2);
        for (int k = 1; k < high_ * 2; ++k) tree_[k] = k & -k;
    }

    // Takes the index-th free place (counted from 0) and returns it. One way down the tree:
    // each node passed on the left holds the place, so it is the node that loses it.
    int Take(int index) {
        int place = 0;
        for (int step = high_; step > 0; step /= 2) {
            // Without a branch: which way the search goes is as good as random.
            int& node = tree_[place + step];
            const int below = node;
            const bool right = below <= index;
            place += right ? step : 0;
            index -= right ? below : 0;
            node -= right ? 0 : 1;
        }
        return place;
    }

private:
    std::vector<int> tree_;
    int high_ = 1;  // the greatest power of two not above the count
};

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
// records end in the order of a ring that takes them in list order, each one behind the
// others, turning by one for each smaller record met after the first of them.
//
// The ring is played backwards over the rank's stretch of the result: from where its front
// ends, each turn is undone and each record, the last taken first, gets the free place just
// behind the front. Only the front's index among the free places is kept, so a record of a
// rank of m costs O(log m) however many share its key.
std::vector<int> ExchangeSortOrder(const std::vector<int>& ranks, int rankCount) {
    const std::vector<int> smallerBefore = SmallerBefore(ranks, rankCount);
    // The records of each rank in list order; first[v] also counts the records below rank v.
    std::vector<int> first(static_cast<std::size_t>(rankCount) + 1, 0);
    for (int rank : ranks) ++first[rank + 1];
    for (int v = 0; v < rankCount; ++v) first[v + 1] += first[v];
    std::vector<int> byRank(ranks.size());
    std::vector<int> next(first.begin(), first.end() - 1);
    for (std::size_t p = 0; p < ranks.size(); ++p) byRank[next[ranks[p]]++] = static_cast<int>(p);

    std::vector<int> order(ranks.size());
    FreePlaces places;
    for (int v = 0; v < rankCount; ++v) {
        const int m = first[v + 1] - first[v];
        const int* taken = byRank.data() + first[v];
        places.Reset(m);
        // The front's index among the free places of a ring of size, before a turn by steps.
        const auto unturn = [](int front, int steps, int size) {
            if (steps >= size) steps %= size;  // seldom: a division is slow
            return front >= steps ? front - steps : front + size - steps;
        };
        // The ring ends read from its front, after turning for the smaller records met after
        // its last record.
        int front = unturn(0, first[v] - smallerBefore[taken[m - 1]], m);
        for (int k = m - 1; k >= 0; --k) {
            // Record k went in at the ring's back, just behind the front, when the ring held
            // k + 1 records.
            const int behind = front == 0 ? k : front - 1;
            order[static_cast<std::size_t>(first[v] + places.Take(behind))] = taken[k];
            if (front > 0) --front;
            if (k > 0) {
                front = unturn(front, smallerBefore[taken[k]] - smallerBefore[taken[k - 1]], k);
            }
        }
    }
    return order;
}

}  // namespace

void SortBooks(BookRecords& list, SortColumn column, bool ascending) {
    std::vector<BookRecords::iterator> nodes;
    Ranked ranked = RanksByColumn(list, column, nodes);
    if (!ascending) {
        // Descending exchanges where ascending would not: the same sort on mirrored ranks.
        for (int& rank : ranked.ranks) rank = ranked.count - 1 - rank;
    }
    const std::vector<int> order = ExchangeSortOrder(ranked.ranks, ranked.count);

    // Relinks the nodes in their new order; no record is copied or moved in memory.
    BookRecords sortedList;
    for (int record : order) sortedList.splice(sortedList.end(), list, nodes[record]);
    list.swap(sortedList);
}
