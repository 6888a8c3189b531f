/*
 * Brings a list of book records in line with a folder listing, in place. Dates are compared first,
 * while the listing's strings are still whole; records without a folder are then dropped, and
 * folders without a record become new records at the end. The returned changes point into the
 * list, whose nodes keep their addresses through the removal and the splice.
 */
#include "session/listing_changes.h"

#include <unordered_map>

#include "fetch/book_data_file.h"
#include "fetch/kept_comment.h"

namespace {

// The first folder of each ID dates its book, as the list's first record of it.
void TakeListedDates(BookRecords& all, const ContentListing& listing, ListingChanges& changes) {
    // Keys and dates point into the listing, and emplace keeps the first: folders X/d1 then X/d2
    // date the book d1.
    std::unordered_map<std::u16string_view, const std::u16string*> dates;
    dates.reserve(listing.folders.size());
    for (const ListedFolder& folder : listing.folders)
        dates.emplace(folder.ID, &folder.downloaddate);
    std::unordered_set<std::u16string_view> seen;
    for (BookRecord& record : all) {
        // A later record with the same ID keeps its own date.
        if (!seen.insert(record.ID).second) continue;
        const auto found = dates.find(record.ID);
        if (found == dates.end() || *found->second == record.downloaddate) continue;
        record.downloaddate = *found->second;
        if (HasRow(record)) changes.redated.push_back(&record);
    }
}

}  // namespace

ListingChanges ApplyListing(BookRecords& all, ContentListing&& listing,
                            const CatalogueNotes& notes) {
    ListingChanges changes;
    TakeListedDates(all, listing, changes);

    std::unordered_set<std::u16string_view> listed;
    listed.reserve(listing.folders.size());
    for (const ListedFolder& folder : listing.folders) listed.insert(folder.ID);
    std::unordered_set<std::u16string_view> known;
    known.reserve(all.size() + listing.folders.size());
    for (const BookRecord& record : all) {
        known.insert(record.ID);
        if (!listed.count(record.ID)) changes.gone.insert(record.ID);
    }
    std::vector<ListedFolder*> fresh;
    // A second folder with the same ID fails to insert here, so it adds no second record.
    for (ListedFolder& folder : listing.folders)
        if (known.insert(folder.ID).second) fresh.push_back(&folder);
    // Both sets hold views of IDs that the removal frees and the loop below moves away, so they
    // are emptied first.
    known.clear();
    listed.clear();

    if (!changes.gone.empty()) {
        const auto& gone = changes.gone;
        all.remove_if([&gone](const BookRecord& record) { return gone.count(record.ID) != 0; });
    }
    if (fresh.empty()) return changes;
    BookRecords added;
    for (ListedFolder* folder : fresh) {
        BookRecord& book = added.emplace_back();
        book.ID = std::move(folder->ID);
        book.downloaddate = std::move(folder->downloaddate);
        book.stored = BookDataFileFound(book.ID) ? 1 : 0;
    }
    const NoteChanges noted = AttachCatalogueNotes(added, notes);
    TakeKeptComments(noted.gainedRow);  // typed in an earlier run, waiting for the fetch
    changes.gainedRow.assign(noted.gainedRow.begin(), noted.gainedRow.end());
    all.splice(all.end(), added);
    changes.added = true;
    return changes;
}
