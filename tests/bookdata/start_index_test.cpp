// The start-up index file: what it keeps of the list, and that nothing but an index of this
// program folder, whole and as written, is ever taken from it.
#include "fetch/start_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/sealed_bytes.h"

namespace {

const std::u16string kFolder = u"/home/読者/tomeshel/";

BookRecord Fetched(const std::u16string& id, const std::u16string& title, std::int64_t size) {
    BookRecord book;
    book.ID = id;
    book.headline = title + u" (headline)";
    book.title = title;
    book.number = -3;
    book.author = u"著者 = 名";
    book.thumburl = u"https://m.media-amazon.com/images/I/" + id + u".jpg";
    book.comment = u"一行目\r\n二行目";
    book.downloaddate = u"2020/7/16 8:05:09";
    book.getted = 1;
    book.datastamp = {size, 1700000000123456789};
    return book;
}

BookRecords Library() {
    BookRecords books;
    books.push_back(Fetched(u"B000000001", u"第一巻", 120));
    books.push_back(Fetched(u"B000000002", u"", 0));
    return books;
}

TEST(StartIndex, KeepsWhatTheListShowsOfEveryBookReadFromAKnownDataFile) {
    BookRecords books = Library();
    BookRecord unfetched;
    unfetched.ID = u"B000000003";
    books.push_back(unfetched);
    BookRecord typedIn = Fetched(u"B000000004", u"手入力", 10);
    typedIn.datastamp = {};  // set by a command: the file says what counts
    books.push_back(typedIn);
    books.push_back(Fetched(u"B000000001", u"同じ本の二つ目", 99));

    const std::optional<StartIndex> index =
        ParseStartIndex(StartIndexBytes(books, kFolder), kFolder);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Size(), 2u);
    EXPECT_EQ(index->Find(u"B000000003"), nullptr);
    EXPECT_EQ(index->Find(u"B000000004"), nullptr);
    for (const BookRecord& book : Library()) {
        const IndexedBook* kept = index->Find(book.ID);
        ASSERT_NE(kept, nullptr);
        BookRecord shown;  // the first record of the ID
        kept->AssignDataTo(shown);
        for (const auto field : {&BookRecord::headline, &BookRecord::title, &BookRecord::author,
                                 &BookRecord::thumburl, &BookRecord::comment})
            EXPECT_EQ(shown.*field, book.*field);
        EXPECT_EQ(shown.number, -3);
        EXPECT_EQ(shown.datastamp, book.datastamp);
        EXPECT_EQ(kept->coverWidth, 0);  // no decoded cover
    }
}

// The list's records as listed from a content folder, in the list's order, every one of them
// (a book without data, a second folder of a book); given only for the folder listed, once.
TEST(StartIndex, KeepsTheListingOfTheContentFolderItWasWrittenWith) {
    BookRecords books = Library();
    BookRecord unfetched;
    unfetched.ID = u"B000000003";
    unfetched.downloaddate = u"2021/1/2 3:04:05";
    books.push_front(unfetched);
    books.push_back(Fetched(u"B000000001", u"同じ本の二つ目", 99));
    const ListingOrigin origin{u"/home/読者/My Kindle Content", {1700000000123456789, true}};

    std::optional<StartIndex> index =
        ParseStartIndex(StartIndexBytes(books, kFolder, &origin), kFolder);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Size(), 2u);
    EXPECT_FALSE(index->TakeListingOf(u"/home/読者/Other Content"));
    index = ParseStartIndex(StartIndexBytes(books, kFolder, &origin), kFolder);
    std::optional<IndexedListing> listing = index->TakeListingOf(origin.contentFolder);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->origin.stamp, origin.stamp);
    ASSERT_EQ(listing->books.size(), books.size());
    auto kept = listing->books.begin();
    for (const BookRecord& book : books) {
        EXPECT_EQ(kept->ID, book.ID);
        EXPECT_EQ(kept->downloaddate, book.downloaddate);
        EXPECT_TRUE(kept->title.empty());  // the data come from the books' entries
        ++kept;
    }
    EXPECT_FALSE(index->TakeListingOf(origin.contentFolder));

    // Without an origin, and as the first version wrote it (no listing at all): read, no listing.
    index = ParseStartIndex(StartIndexBytes(books, kFolder), kFolder);
    ASSERT_TRUE(index);
    EXPECT_FALSE(index->TakeListingOf(origin.contentFolder));
    std::string firstVersion = StartIndexBytes(books, kFolder);
    const std::size_t versionAt = std::string("tomeshel start index\n").size();
    firstVersion[versionAt] = 1;
    const std::size_t listingAt = versionAt + 4 + 4 + kFolder.size() * 2;
    firstVersion.erase(listingAt, 12);  // no summary, no word for a listing
    index = ParseStartIndex(Resealed(firstVersion), kFolder);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Size(), 2u);
}

// The head of the file tells how many books the list had and how many the index gives data
// of, without the rest being read; of another program folder or version it tells nothing.
TEST(StartIndex, ItsHeadTellsHowMuchOfTheListItShows) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tomeshel-peek-" + std::to_string(std::random_device{}()));
    BookRecords books = Library();
    books.emplace_back().ID = u"B000000003";  // without data
    const ListingOrigin origin{u"/content", {5, true}};
    const auto peek = [&](const std::string& bytes, const std::u16string& folder) {
        std::ofstream(file, std::ios::binary) << bytes;
        return PeekStartIndex(file, folder);
    };
    std::optional<StartIndexSummary> summary =
        peek(StartIndexBytes(books, kFolder, &origin), kFolder);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->listedBooks, 3u);
    EXPECT_EQ(summary->booksWithData, 2u);
    summary = peek(StartIndexBytes(books, kFolder), kFolder);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->listedBooks, 0u);
    EXPECT_FALSE(peek(StartIndexBytes(books, kFolder), u"/media/copy/tomeshel/"));
    EXPECT_FALSE(peek(StartIndexBytes(books, kFolder).substr(0, 40), kFolder));
    std::filesystem::remove(file);
}

// Whether an index is still the list's is told without making its bytes: the checksum told
// so is the one the bytes end with, for every kind of list.
TEST(StartIndex, ItsChecksumIsToldWithoutMakingItsBytes) {
    BookRecords mixed = Library();
    mixed.push_back(Fetched(u"B000000001", u"同じ本の二つ目", 99));  // left out: a second record
    BookRecord typedIn = Fetched(u"B000000004", u"手入力", 10);
    typedIn.datastamp = {};  // left out: its file says what counts
    mixed.push_back(typedIn);
    mixed.push_back(Fetched(u"../../etc", u"危ない", 5));  // left out: no book ID
    BookRecord unfetched;
    unfetched.ID = u"B000000005";
    unfetched.downloaddate = u"2021/1/2 3:04:05";
    mixed.push_back(unfetched);
    const ListingOrigin origin{u"/home/読者/My Kindle Content", {1700000000123456789, true}};
    const struct {
        const char* what;
        BookRecords books;
        const ListingOrigin* origin;
    } cases[] = {
        {"no books", {}, nullptr},
        {"no books, listed", {}, &origin},
        {"books of every kind", mixed, nullptr},
        {"books of every kind, listed", mixed, &origin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartIndexChecksumFor(c.books, kFolder, c.origin),
                  StartIndexChecksumOf(StartIndexBytes(c.books, kFolder, c.origin)))
            << c.what;
    }
    // A change anywhere in what is kept changes it.
    BookRecords edited = Library();
    edited.front().comment += u"。";
    EXPECT_NE(StartIndexChecksumFor(edited, kFolder), StartIndexChecksumFor(Library(), kFolder));
}

TEST(StartIndex, AnIndexCutShortAnywhereOrChangedInOneByteIsNotTaken) {
    const std::string bytes = StartIndexBytes(Library(), kFolder);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ParseStartIndex(bytes.substr(0, size), kFolder)) << "cut at " << size;
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(ParseStartIndex(changed, kFolder)) << "byte " << at;
    }
    EXPECT_FALSE(ParseStartIndex(bytes + "x", kFolder));
}

TEST(StartIndex, AnIndexOfAnotherFolderKindOrVersionIsNotTaken) {
    const std::string bytes = StartIndexBytes(Library(), kFolder);
    EXPECT_FALSE(ParseStartIndex(bytes, u"/media/copy/tomeshel/"));
    EXPECT_FALSE(ParseStartIndex(StartIndexBytes(Library(), u""), kFolder));

    std::string otherVersion = bytes;
    otherVersion[std::string("tomeshel start index\n").size()] = 0;  // version 0
    EXPECT_FALSE(ParseStartIndex(Resealed(otherVersion), kFolder));
    EXPECT_FALSE(ParseStartIndex(Resealed("tomeshel other index\n" + bytes.substr(21)), kFolder));
}

TEST(StartIndex, AWellSealedIndexHoldingWhatNoWriterWritesIsNotTaken) {
    const std::string bytes = StartIndexBytes(Library(), kFolder);
    const auto replaced = [&](const std::u16string& from, const std::string& to) {
        std::string changed = bytes;
        const std::size_t at = changed.find(Units(from));
        EXPECT_NE(at, std::string::npos);
        changed.replace(at, to.size(), to);
        return Resealed(changed);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The count of books, 2, and the length of the first ID, 10.
    const std::string count("\x02\x00\x00\x00\x0A\x00\x00\x00", 8);
    const std::vector<Case> cases = {
        {"an ID leading out of the data folder", replaced(u"B000000001", Units(u"../../etc/"))},
        {"an ID with a control character", replaced(u"B000000002", Units(u"B00000000\n"))},
        {"a text longer than the file",
         [&] {
             std::string changed = bytes;
             const std::size_t at = changed.find(Units(u"B000000001"));
             EXPECT_NE(at, std::string::npos);
             changed.replace(at - 4, 4, "\xFF\xFF\xFF\x7F");
             return Resealed(changed);
         }()},
        {"a book more than the file holds",
         [&] {
             std::string changed = bytes;
             const std::size_t at = changed.find(count);
             EXPECT_NE(at, std::string::npos);
             changed[at] = 3;
             return Resealed(changed);
         }()},
        {"the same book twice", replaced(u"B000000002", Units(u"B000000001"))},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParseStartIndex(c.bytes, kFolder)) << c.what;
}

TEST(StartIndex, AListingHoldingWhatNoListingGivesIsNotTaken) {
    BookRecords books = Library();
    books.front().downloaddate = u"2020/7/16 8:05:09";
    const ListingOrigin origin{u"/content", {5, true}};
    const std::string bytes = StartIndexBytes(books, kFolder, &origin);
    const auto replaced = [&](const std::u16string& from, const std::u16string& to) {
        std::string changed = bytes;
        const std::size_t at = changed.find(Units(from));  // the listing comes first
        EXPECT_NE(at, std::string::npos);
        changed.replace(at, to.size() * 2, Units(to));
        return Resealed(changed);
    };
    EXPECT_TRUE(ParseStartIndex(replaced(u"B000000001", u"B000000009"), kFolder));
    for (const char16_t* id : {u"../../etc/", u"B0000/0001", u"B0000\\0001", u"B00000000\n"})
        EXPECT_FALSE(ParseStartIndex(replaced(u"B000000001", id), kFolder));
    EXPECT_FALSE(ParseStartIndex(replaced(u"2020/7/16", u"<script>"), kFolder));
}

}  // namespace
