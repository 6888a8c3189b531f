// What a reading of the reading app's catalogue changes in the All list and on the shelves.
#include "session/catalogue_landing.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

BookRecord Book(const std::u16string& id, bool fetched) {
    BookRecord book;
    book.ID = id;
    book.title = fetched ? u"店の題" : u"";
    book.getted = fetched ? 1 : 0;
    return book;
}

std::shared_ptr<const CatalogueNote> Note(const std::u16string& title) {
    return std::make_shared<const CatalogueNote>(CatalogueNote{title, u"", u"", u"", u""});
}

TEST(CatalogueLandingTest, EveryListTakesTheNotesAndTheShownShelfsChangesAreTold) {
    LibraryLists lists;
    lists.BookList.push_back(Book(u"A", false));
    lists.BookList.push_back(Book(u"B", true));
    lists.ShelfList.resize(2);
    for (ShelfRecord& shelf : lists.ShelfList) {
        shelf.books.push_back(Book(u"A", false));
        shelf.books.push_back(Book(u"B", true));
    }
    CatalogueNotes notes;
    notes[u"A"] = Note(u"目録の題");

    const ShelfRecord& shown = lists.ShelfList.back();
    const CatalogueChanges changes = AttachNotesToLists(lists, notes, &shown);

    // The book without data gains a row in every list.
    ASSERT_EQ(changes.all.gainedRow.size(), 1u);
    EXPECT_EQ(changes.all.gainedRow.front(), &lists.BookList.front());
    ASSERT_EQ(changes.onShownShelf.gainedRow.size(), 1u);
    EXPECT_EQ(changes.onShownShelf.gainedRow.front(), &shown.books.front());
    for (const ShelfRecord& shelf : lists.ShelfList)
        EXPECT_EQ(shelf.books.front().catalogue, notes[u"A"]);
    EXPECT_FALSE(changes.all.lostRow);

    // A later reading without the book takes its row away again; no shelf shown, none told.
    notes.erase(u"A");
    const CatalogueChanges later = AttachNotesToLists(lists, notes, nullptr);
    EXPECT_TRUE(later.all.lostRow);
    EXPECT_TRUE(later.onShownShelf.gainedRow.empty());
    EXPECT_FALSE(later.onShownShelf.lostRow);
    EXPECT_EQ(lists.ShelfList.front().books.front().catalogue, nullptr);
}

}  // namespace
