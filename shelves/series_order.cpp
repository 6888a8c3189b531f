#include "shelves/series_order.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "library/html_entities.h"
#include "library/text.h"

namespace {

// The list cut into pieces that move whole: one a group, holding its books with a row and the
// books without one that follow them in the list. Books without a row before any other stay
// at the front.
struct Pieces {
    std::vector<BookRecords::iterator> front;  // rowless books before the first row
    std::vector<std::vector<BookRecords::iterator>> byGroup;
};

Pieces CutIntoPieces(BookRecords& books, const std::vector<SeriesGroup>& groups, bool volumeOrder) {
    std::unordered_map<const BookRecord*, std::size_t> groupOf;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const BookRecord* book : groups[g].books) groupOf.emplace(book, g);
    Pieces pieces;
    pieces.byGroup.resize(groups.size());
    std::vector<std::vector<BookRecords::iterator>> rowless(groups.size());
    std::vector<BookRecords::iterator>* follow = &pieces.front;
    for (auto it = books.begin(); it != books.end(); ++it) {
        const auto found = groupOf.find(&*it);
        if (found == groupOf.end()) {
            follow->push_back(it);
            continue;
        }
        pieces.byGroup[found->second].push_back(it);
        follow = &rowless[found->second];
    }
    std::unordered_map<const BookRecord*, BookRecords::iterator> at;
    if (volumeOrder)
        for (auto it = books.begin(); it != books.end(); ++it) at.emplace(&*it, it);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<BookRecords::iterator>& piece = pieces.byGroup[g];
        if (volumeOrder) {
            // The group's own order: volumes ascending, equal volumes in list order.
            piece.clear();
            for (const BookRecord* book : groups[g].books) piece.push_back(at.at(book));
        }
        piece.insert(piece.end(), rowless[g].begin(), rowless[g].end());
    }
    return pieces;
}

// Puts the books in the order of the pieces; the records stay where they are in memory.
void Arrange(BookRecords& books, const Pieces& pieces, const std::vector<std::size_t>& order) {
    for (BookRecords::iterator it : pieces.front) books.splice(books.end(), books, it);
    for (std::size_t g : order)
        for (BookRecords::iterator it : pieces.byGroup[g]) books.splice(books.end(), books, it);
}

}  // namespace

std::u16string GroupRowText(const SeriesGroup& group, SortColumn column) {
    const BookRecord& first = *group.books.front();
    if (!group.IsSeries()) {
        switch (column) {
            case SortColumn::Title:
                return ReadableCopy(ShownTitle(first));
            case SortColumn::Number:
                return IntToText(first.number);
            case SortColumn::Author:
                return ReadableCopy(ShownAuthor(first));
            case SortColumn::DownloadDate:
                return first.downloaddate;
        }
    }
    switch (column) {
        case SortColumn::Title:
            return group.key.title;
        case SortColumn::Number: {
            std::u16string text = HeldVolumesText(group);
            const std::u16string missing = MissingCountText(group);
            if (!missing.empty()) text += u"  " + missing;
            return text;
        }
        case SortColumn::Author:
            return ReadableCopy(SeriesAuthor(group));
        case SortColumn::DownloadDate:
            return NewestDownloadDate(group);
    }
    return {};
}

bool MoveGroups(BookRecords& books, const std::vector<std::u16string>& leadIds, bool up) {
    const std::vector<SeriesGroup> groups = GroupBySeries(books);
    const std::unordered_set<std::u16string> chosen(leadIds.begin(), leadIds.end());
    std::vector<std::size_t> order(groups.size());
    std::vector<char> selected(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        order[g] = g;
        selected[g] = chosen.count(LeadId(groups[g])) ? 1 : 0;
    }
    if (std::find(selected.begin(), selected.end(), 1) == selected.end()) return false;
    if (!up) {
        std::reverse(order.begin(), order.end());
        std::reverse(selected.begin(), selected.end());
    }
    if (selected.front()) return false;
    // Each selected row trades places with the row before it; the row before a run passes
    // the whole run, one trade at a time.
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (selected[i] && !selected[i - 1]) {
            std::swap(order[i], order[i - 1]);
            std::swap(selected[i], selected[i - 1]);
        }
    }
    if (!up) std::reverse(order.begin(), order.end());
    Arrange(books, CutIntoPieces(books, groups, false), order);
    return true;
}

void SortGroups(BookRecords& books, SortColumn column, bool ascending) {
    const std::vector<SeriesGroup> groups = GroupBySeries(books);
    std::vector<std::u16string> keys;
    keys.reserve(groups.size());
    for (const SeriesGroup& group : groups) keys.push_back(GroupRowText(group, column));
    std::vector<std::size_t> order(groups.size());
    for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    Arrange(books, CutIntoPieces(books, groups, true), order);
}
