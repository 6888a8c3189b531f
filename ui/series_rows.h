#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/book_record.h"
#include "shelves/series_grouping.h"
#include "ui/book_list_model.h"

// The series view's side of the list: whether it shows, which series are open, and the rows
// of a list grouped by series (a series row, and under an open one its volumes in volume
// order; a book standing alone has its own row). The lists themselves are never changed here.
class SeriesRows {
public:
    bool On() const { return on_; }
    void SetOn(bool on) { on_ = on; }

    // While a search is on every series shows open (the model then shows only the volumes
    // that match), except those closed during the search.
    void SetSearching(bool searching);

    bool IsOpen(const SeriesKey& key) const;
    void SetOpen(const SeriesKey& key, bool open);

    BookListModel::PreparedRows RowsOf(const BookRecords& list) const;

private:
    using Key = std::pair<std::u16string, std::u16string>;
    static Key KeyOf(const SeriesKey& key) { return {key.title, key.author}; }

    bool on_ = false;
    bool searching_ = false;
    std::set<Key> open_;
    std::set<Key> closedInSearch_;
};

// The row key of a series row: its first volume's cover and ID, with the new badge when any
// volume is new.
std::u16string SeriesRowKey(const SeriesGroup& group);

// The groups of a list, found by the book their row shows first or by any of their books.
class SeriesLookup {
public:
    explicit SeriesLookup(const BookRecords& list);
    // The series whose row leads with the book id; nullptr for none.
    const SeriesGroup* LedBy(const std::u16string& id) const;
    // The group that holds the book id; nullptr for none.
    const SeriesGroup* Holding(const std::u16string& id) const;

private:
    std::vector<SeriesGroup> groups_;
    std::unordered_map<std::u16string, std::size_t> ledBy_;    // first match kept
    std::unordered_map<std::u16string, std::size_t> holding_;  // first match kept
};
