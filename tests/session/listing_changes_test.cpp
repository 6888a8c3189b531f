// What a listing of the content folder changes in the All list.
#include "session/listing_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Without the third argument getted stays 0, and no catalogue note is set either, so such a record
// has no row; tests pass true where a row must already exist.
BookRecord Book(const std::u16string& id, const std::u16string& date, bool fetched = false) {
    BookRecord book;
    book.ID = id;
    book.downloaddate = date;
    book.getted = fetched ? 1 : 0;
    return book;
}

std::vector<std::u16string> Ids(const BookRecords& list) {
    std::vector<std::u16string> ids;
    for (const BookRecord& record : list) ids.push_back(record.ID);
    return ids;
}

TEST(ListingChangesTest, BooksGoneLeaveNewOnesJoinAtTheEndAndDatesFollowTheFolders) {
    BookRecords all;
    all.push_back(Book(u"A", u"2020/1/1 0:00:00", true));
    all.push_back(Book(u"B", u"2020/1/2 0:00:00", true));
    all.push_back(Book(u"C", u"2020/1/3 0:00:00"));  // no row yet: its new date shows nothing
    ContentListing listing;
    listing.listed = true;
    // The folders stand out of list order on purpose. A and C are already in the list and keep
    // their places, B has no folder and goes, and D and E join behind them in folder order, which
    // gives A, C, D, E.
    listing.folders.push_back({u"D", u"2021/1/1 0:00:00"});
    listing.folders.push_back({u"A", u"2021/5/5 0:00:00"});  // made anew
    listing.folders.push_back({u"C", u"2021/6/6 0:00:00"});
    listing.folders.push_back({u"E", u"2021/2/2 0:00:00"});
    listing.folders.push_back({u"D", u"2021/3/3 0:00:00"});  // a second folder of D
    CatalogueNotes notes;
    notes[u"E"] = std::make_shared<const CatalogueNote>(CatalogueNote{u"題", u"", u"", u"", u""});

    // The call edits all in place and is handed the listing by move, so listing is not read again
    // below; notes stays usable for the comparison with E's note.
    const ListingChanges changes = ApplyListing(all, std::move(listing), notes);

    EXPECT_EQ(Ids(all), (std::vector<std::u16string>{u"A", u"C", u"D", u"E"}));
    EXPECT_EQ(changes.gone.size(), 1u);
    EXPECT_EQ(changes.gone.count(u"B"), 1u);
    ASSERT_EQ(changes.redated.size(), 1u);
    EXPECT_EQ(changes.redated.front()->ID, u"A");
    EXPECT_EQ(FindBook(all, u"A")->downloaddate, u"2021/5/5 0:00:00");
    EXPECT_EQ(FindBook(all, u"C")->downloaddate, u"2021/6/6 0:00:00");
    EXPECT_EQ(FindBook(all, u"D")->downloaddate, u"2021/1/1 0:00:00");  // its first folder
    // Only the book the catalogue describes has a row at once; it is the record in the list.
    ASSERT_EQ(changes.gainedRow.size(), 1u);
    EXPECT_EQ(changes.gainedRow.front(), FindBook(all, u"E"));
    // Comparing shared pointers compares addresses: the record must share the note from the map,
    // and a copy with equal text would fail.
    EXPECT_EQ(changes.gainedRow.front()->catalogue, notes[u"E"]);
    EXPECT_TRUE(changes.added);
}

TEST(ListingChangesTest, TheSameBooksChangeNothing) {
    BookRecords all;
    all.push_back(Book(u"A", u"2020/1/1 0:00:00", true));
    ContentListing listing;
    listing.listed = true;
    listing.folders.push_back({u"A", u"2020/1/1 0:00:00"});
    const ListingChanges changes = ApplyListing(all, std::move(listing), {});
    EXPECT_TRUE(changes.gone.empty());
    EXPECT_TRUE(changes.redated.empty());
    EXPECT_TRUE(changes.gainedRow.empty());
    EXPECT_FALSE(changes.added);
    // Still 1 because the record already in the list is kept; one built afresh from the folder's
    // ID and date would have lost it.
    EXPECT_EQ(all.front().getted, 1);
}

}  // namespace
