/*
 * Looks up, removes and reorders the shelves of a linked list. Positions count from 1, which
 * leaves 0 free to mean that no shelf has the name; EraseShelf refuses that 0, so a failed lookup
 * passed on to it removes nothing.
 */
#include "shelves/shelf_list.h"

#include <unordered_map>

int ShelfPositionOf(const ShelfRecords& shelves, const std::u16string& name) {
    int position = 1;
    for (const ShelfRecord& shelf : shelves) {
        if (shelf.name == name) return position;
        ++position;
    }
    return 0;
}

std::vector<std::u16string> ShelfNames(const ShelfRecords& shelves) {
    std::vector<std::u16string> names;
    names.reserve(shelves.size());
    for (const ShelfRecord& shelf : shelves) names.push_back(shelf.name);
    return names;
}

bool EraseShelf(ShelfRecords& shelves, int position) {
    if (position < 1 || position > static_cast<int>(shelves.size())) return false;
    auto shelf = shelves.begin();
    std::advance(shelf, position - 1);
    shelves.erase(shelf);
    return true;
}

bool ReorderShelfList(ShelfRecords& shelves, const std::vector<std::u16string>& names) {
    if (names.size() != shelves.size()) return false;
    std::unordered_map<std::u16string, ShelfRecords::iterator> byName;
    for (auto shelf = shelves.begin(); shelf != shelves.end(); ++shelf)
        byName.try_emplace(shelf->name, shelf);
    if (byName.size() != shelves.size()) return false;  // two shelves of one name
    std::unordered_map<std::u16string, int> given;
    for (const std::u16string& name : names)
        if (byName.count(name) == 0 || ++given[name] > 1) return false;

    // Equal counts, unique shelf names and no unknown or repeated entry make names a permutation
    // of the shelves, so every check is done before the first shelf moves. Splicing keeps the
    // iterators in byName valid.
    ShelfRecords ordered;
    for (const std::u16string& name : names) {
        ordered.splice(ordered.end(), shelves, byName.at(name));
    }
    for (ShelfRecord& shelf : ordered) shelf.scrolly = 0;
    shelves.swap(ordered);
    return true;
}
