/*
 * Checks the text file that stores the shelves and their books, in both directions. SaveShelfData
 * turns records into key = value lines, and LoadShelfData merges such lines into the records it is
 * given, asking the sink for a tab per new shelf and a cover per new book. The tests compare exact
 * bytes for the format and loaded records for the meaning. The last group covers
 * SaveShelvesAtShutdown, whose flag tells whether the file was read earlier and so decides between
 * merging and replacing.
 */
#include "library/shelf_data_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/atomic_file.h"
#include "tests/library/test_files.h"
#include "tests/support/scripted_prompter.h"

namespace {

// Records the tabs asked for and hands out covers 100, 101, ...
class RecordingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string& name) override { tabs.push_back(name); }
    // The number follows from the count of requests: the first gives 100 + 1 - 1 = 100, the second
    // 101. A cover handle in a record thus tells which request it came from.
    ImageHandle CoverFor(const std::u16string& id) override {
        coversAskedFor.push_back(id);
        return static_cast<ImageHandle>(100 + coversAskedFor.size() - 1);
    }
    std::vector<std::u16string> tabs, coversAskedFor;
};

BookRecord Book(const std::u16string& id, const std::u16string& title = u"") {
    BookRecord book;
    book.ID = id;
    book.title = title;
    return book;
}

// Reduces the shelves to their names in list order, so one comparison checks count, order and
// content.
std::vector<std::u16string> Names(const ShelfRecords& shelves) {
    std::vector<std::u16string> names;
    for (const auto& shelf : shelves) names.push_back(shelf.name);
    return names;
}

std::vector<std::u16string> Ids(const BookRecords& books) {
    std::vector<std::u16string> ids;
    for (const auto& book : books) ids.push_back(book.ID);
    return ids;
}

// The sink is shared by the loads within one test, so its lists grow from load to load.
class ShelfDataFileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        path = Text("tomeshel.dat");
    }
    void WriteFile(const std::u16string& text) {
        WriteBytes(folder / "tomeshel.dat", Utf16Le(text));
    }
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. After a failed load the test goes on with whatever the list holds.
    ShelfRecords Load(const std::u16string& text) {
        WriteFile(text);
        ShelfRecords shelves;
        EXPECT_TRUE(LoadShelfData(path, shelves, sink));
        return shelves;
    }
    std::u16string path;
    RecordingSink sink;
    ScriptedPrompter prompter;
};

TEST_F(ShelfDataFileTest, WritesShelvesAndBooksLineByLine) {
    BookRecord book = Book(u"B000000001", u"タイトル");
    book.headline = u"見出し";
    book.number = 3;
    book.author = u"著者";
    book.downloaddate = u"2020/7/16 8:42:51";
    book.getted = 1;
    // isnew and cover get values other than zero although the expected text has no line for them:
    // neither is stored.
    book.isnew = 1;
    book.cover = 42;
    book.thumburl = u"https://m.media-amazon.com/images/I/x.jpg";
    book.comment = u"一行目\r\n二行目";
    // The fields are name, books and scroll position. The second shelf shows that a shelf without
    // books still gets its two header lines and the closing blank line, and that a negative
    // position is kept.
    const ShelfRecords shelves{{u"お気に入り", {book}, 0}, {u"空", {}, -3}};

    ASSERT_TRUE(SaveShelfData(path, shelves, prompter));
    EXPECT_EQ(ReadBytes(folder / "tomeshel.dat"),
              Utf16Le(u"shelf.name = お気に入り\r\n"
                      u"shelf.scrolly = 0\r\n"
                      u"list.ID = B000000001\r\n"
                      u"list.headline = 見出し\r\n"
                      u"list.title = タイトル\r\n"
                      u"list.number = 3\r\n"
                      u"list.author = 著者\r\n"
                      u"list.downloaddate = 2020/7/16 8:42:51\r\n"
                      u"list.getted = 1\r\n"
                      u"list.thumburl = https://m.media-amazon.com/images/I/x.jpg\r\n"
                      u"list.comment = 一行目<br>二行目\r\n"
                      u"\r\n"
                      u"shelf.name = 空\r\n"
                      u"shelf.scrolly = -3\r\n"
                      u"\r\n"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ShelfDataFileTest, CommentsAreEscapedOntoOneLine) {
    // CRLF and LF each become one <br>, while a lone CR is dropped. A <br> typed by the user is
    // written unchanged, so it cannot be told from a line break when read back.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a\r\nb", u"a<br>b"},
        {u"a\rb\r", u"ab"},
        {u"a\nb\n\n", u"a<br>b<br><br>"},
        {u"a<br>b", u"a<br>b"},
    };
    for (const auto& [comment, written] : cases) {
        BookRecord book = Book(u"B000000001");
        book.comment = comment;
        ASSERT_TRUE(SaveShelfData(path, {{u"s", {book}, 0}}, prompter));
        const std::string bytes = ReadBytes(folder / "tomeshel.dat");
        // The comment is the last field of the only book, so its line and the blank line that
        // closes the shelf must end the file.
        const std::string line = Utf16Le(u"list.comment = " + written + u"\r\n\r\n");
        // Without this check a file that is too short would wrap the unsigned subtraction below,
        // and substr would throw.
        ASSERT_GE(bytes.size(), line.size());
        EXPECT_EQ(bytes.substr(bytes.size() - line.size()), line);
    }
}

TEST_F(ShelfDataFileTest, EmptyListGivesEmptyFileAndEmptyFileNoShelves) {
    // Old content on disk shows that saving an empty list really empties the file and does not
    // skip the write.
    WriteFile(u"shelf.name = old\r\n");
    ASSERT_TRUE(SaveShelfData(path, {}, prompter));
    EXPECT_EQ(ReadBytes(folder / "tomeshel.dat"), "");
    // An empty file counts as read, since Load expects success, unlike the absent file in the next
    // test.
    EXPECT_TRUE(Load(u"").empty());
    EXPECT_TRUE(sink.tabs.empty());
}

TEST_F(ShelfDataFileTest, MissingFileLoadsNothing) {
    // A shelf already in the list shows that a failed load leaves the caller's records as they
    // were.
    ShelfRecords shelves{{u"kept", {}, 0}};
    EXPECT_FALSE(LoadShelfData(path, shelves, sink));
    EXPECT_EQ(Names(shelves), std::vector<std::u16string>{u"kept"});
    EXPECT_TRUE(sink.tabs.empty());
}

TEST_F(ShelfDataFileTest, FolderInPlaceOfTheFileLoadsNothing) {
    // The path exists but is no file, and the result is the same as for an absent one.
    std::filesystem::create_directory(folder / "tomeshel.dat");
    ShelfRecords shelves{{u"kept", {}, 0}};
    // Not read: the shelves stored there must not be replaced at shutdown.
    EXPECT_FALSE(LoadShelfData(path, shelves, sink));
    EXPECT_EQ(Names(shelves), std::vector<std::u16string>{u"kept"});
    EXPECT_TRUE(sink.tabs.empty());
}

TEST_F(ShelfDataFileTest, SaveThenLoadLosesOnlyOuterBlanksLoneCrAndNewness) {
    BookRecord first = Book(u"B000000001", u"  padded title\t");
    first.headline = u"\theadline ";
    first.number = -2;
    first.author = u"著者";
    first.downloaddate = u"2020/7/16 8:05:09";
    first.getted = 1;
    first.isnew = 1;
    first.cover = 9;
    first.thumburl = u"https://m.media-amazon.com/images/I/a.jpg";
    // Saved as a<br>b<br>cd: both kinds of line break come back as CRLF, and the lone CR is gone.
    first.comment = u"a\r\nb\nc\rd";
    // The title x = y checks that a line is split at its first equals sign only. The blanks around
    // the second shelf's name are lost on loading, as for the other texts.
    const ShelfRecords saved{{u"漫画", {first, Book(u"B000000002", u"x = y")}, 12},
                             {u" spaced ", {}, 0}};
    ASSERT_TRUE(SaveShelfData(path, saved, prompter));

    ShelfRecords loaded;
    ASSERT_TRUE(LoadShelfData(path, loaded, sink));
    EXPECT_EQ(Names(loaded), (std::vector<std::u16string>{u"漫画", u"spaced"}));
    EXPECT_EQ(sink.tabs, (std::vector<std::u16string>{u"漫画", u"spaced"}));
    EXPECT_EQ(loaded.front().scrolly, 12);
    ASSERT_EQ(Ids(loaded.front().books),
              (std::vector<std::u16string>{u"B000000001", u"B000000002"}));
    const BookRecord& book = loaded.front().books.front();
    EXPECT_EQ(book.title, u"padded title");
    EXPECT_EQ(book.headline, u"headline");
    EXPECT_EQ(book.number, -2);
    EXPECT_EQ(book.author, u"著者");
    EXPECT_EQ(book.downloaddate, u"2020/7/16 8:05:09");
    EXPECT_EQ(book.getted, 1);
    EXPECT_EQ(book.isnew, 0);
    // The handle is the sink's first one and not the 9 from before the save, as covers are asked
    // for anew on loading.
    EXPECT_EQ(book.cover, 100u);
    EXPECT_EQ(book.thumburl, first.thumburl);
    EXPECT_EQ(book.comment, u"a\r\nb\r\ncd");
    EXPECT_EQ(loaded.front().books.back().title, u"x = y");
    EXPECT_EQ(sink.coversAskedFor, (std::vector<std::u16string>{u"B000000001", u"B000000002"}));
}

TEST_F(ShelfDataFileTest, MergesIntoShelvesAlreadyHeld) {
    BookRecord held = Book(u"B000000001", u"old title");
    held.cover = 7;
    held.comment = u"kept?";
    // The list holds one book and one shelf that the file also has, and one of each that it lacks,
    // so both updating and keeping are seen.
    ShelfRecords shelves{{u"A", {held, Book(u"B000000009", u"only in memory")}, 4},
                         {u"memory only", {}, 0}};
    WriteFile(
        u"shelf.name = A\r\nshelf.scrolly = 2\r\n"
        u"list.ID = B000000001\r\nlist.title = new title\r\n"
        u"list.ID = B000000003\r\nlist.title = third\r\n\r\n"
        u"shelf.name = B\r\nshelf.scrolly = 5\r\nlist.ID = B000000001\r\n\r\n");
    ASSERT_TRUE(LoadShelfData(path, shelves, sink));

    EXPECT_EQ(Names(shelves), (std::vector<std::u16string>{u"A", u"memory only", u"B"}));
    // Shelf A was already held and gets no second tab; B is new and is added at the end.
    EXPECT_EQ(sink.tabs, std::vector<std::u16string>{u"B"});
    const ShelfRecord& a = shelves.front();
    EXPECT_EQ(a.scrolly, 2);
    // Books already held keep their places, even those the file does not name, and new ones follow
    // after them.
    EXPECT_EQ(Ids(a.books),
              (std::vector<std::u16string>{u"B000000001", u"B000000009", u"B000000003"}));
    EXPECT_EQ(a.books.front().title, u"new title");
    EXPECT_EQ(a.books.front().comment, u"kept?");  // fields the file does not mention stay
    EXPECT_EQ(a.books.front().cover, 7u);          // no second cover for a book already held
    EXPECT_EQ(shelves.back().scrolly, 5);
    // Books are looked up within their own shelf. B000000001 is already held in A, but it is new
    // in B and so needs a cover there.
    EXPECT_EQ(sink.coversAskedFor, (std::vector<std::u16string>{u"B000000003", u"B000000001"}));
}

TEST_F(ShelfDataFileTest, RepeatedNamesAndIdsUpdateInsteadOfAdding) {
    // The second header for A goes back to the first shelf of that name. B000000003 is added
    // there, and the repeated B000000001 gets its new title in place.
    const ShelfRecords shelves = Load(
        u"shelf.name = A\r\nlist.ID = B000000001\r\nlist.title = one\r\n\r\n"
        u"shelf.name = B\r\nlist.ID = B000000002\r\n\r\n"
        u"shelf.name = A\r\nlist.ID = B000000003\r\n"
        u"list.ID = B000000001\r\nlist.title = one again\r\n");
    EXPECT_EQ(Names(shelves), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(Ids(shelves.front().books),
              (std::vector<std::u16string>{u"B000000001", u"B000000003"}));
    EXPECT_EQ(shelves.front().books.front().title, u"one again");
    // The repeated header asks for no further tab.
    EXPECT_EQ(sink.tabs, (std::vector<std::u16string>{u"A", u"B"}));
}

TEST_F(ShelfDataFileTest, FieldLinesGoToTheCurrentBookEvenAcrossAShelfHeader) {
    // The book before any shelf is dropped together with its title, and so is the title that comes
    // before any book in A. The header of B changes the current shelf but not the current book, so
    // the author after it still goes to B000000001 in A.
    const ShelfRecords shelves = Load(
        u"list.ID = B00000000X\r\nlist.title = before any shelf\r\n"
        u"shelf.name = A\r\nlist.title = before any book\r\n"
        u"list.ID = B000000001\r\nlist.title = first\r\n"
        u"shelf.name = B\r\nlist.author = after header\r\nlist.title =\r\n");
    ASSERT_EQ(Names(shelves), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(Ids(shelves.front().books), std::vector<std::u16string>{u"B000000001"});
    const BookRecord& book = shelves.front().books.front();
    EXPECT_EQ(book.author, u"after header");
    // A key with an empty value clears the field: the title was first until the last line.
    EXPECT_EQ(book.title, u"");
    EXPECT_TRUE(shelves.back().books.empty());
}

TEST_F(ShelfDataFileTest, SkipsMalformedLinesAndUnknownKeys) {
    // Lines without an equals sign or without a key are passed over, and list.id is not list.ID
    // because case counts. Numbers are read from their leading digits, so 2巻 gives 2 and yes gives
    // 0.
    const ShelfRecords shelves = Load(
        u"shelf.name = A\r\n"
        u"no equals sign\r\n"
        u"= value without key\r\n"
        u"list.id = lower-case key\r\n"
        u"list.ID = B000000001\r\n"
        u"list.isnew = 1\r\nlist.cover = 5\r\nlist.number = 2巻\r\nlist.getted = yes\r\n"
        u"list.comment = a<br><br>b\r\n");
    ASSERT_EQ(shelves.size(), 1u);
    ASSERT_EQ(Ids(shelves.front().books), std::vector<std::u16string>{u"B000000001"});
    const BookRecord& book = shelves.front().books.front();
    // The file says 1 here and 5 for the cover, but neither key is read: the book is not new and
    // its cover comes from the sink.
    EXPECT_EQ(book.isnew, 0);
    EXPECT_EQ(book.cover, 100u);
    EXPECT_EQ(book.number, 2);
    EXPECT_EQ(book.getted, 0);
    // Each <br> turns into a CRLF, so two in a row keep the empty line between them.
    EXPECT_EQ(book.comment, u"a\r\n\r\nb");
}

TEST_F(ShelfDataFileTest, ByteOrderMarkOfAnEditorIsSkipped) {
    // Notepad starts the file it saves with U+FEFF.
    const ShelfRecords shelves = Load(
        u"\uFEFFshelf.name = first\r\nshelf.scrolly = 3\r\nlist.ID = B000000001\r\n\r\n"
        u"shelf.name = second\r\nlist.ID = B000000002\r\n\r\n");
    // If the mark stayed, it would be part of the first key. The line would then name no shelf,
    // and the position and book below it would have nowhere to go.
    ASSERT_EQ(Names(shelves), (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(shelves.front().scrolly, 3);
    EXPECT_EQ(Ids(shelves.front().books), std::vector<std::u16string>{u"B000000001"});
}

TEST_F(ShelfDataFileTest, LineBreaksInTextsStayOnTheirLine) {
    // Each text carries a line break followed by something that would read as a line of its own,
    // such as another book's ID or another shelf's name.
    BookRecord book = Book(u"B000000001\r\nlist.ID = B00000000X", u"top\nshelf.name = injected");
    book.headline = u"head\r\nline";
    book.author = u"a\rb";
    book.downloaddate = u"2020/7/16\n";
    // If the break were kept, the second part would set getted to 5; the check at the end expects
    // 0.
    book.thumburl = u"https://h/i.jpg\nlist.getted = 5";
    ASSERT_TRUE(SaveShelfData(path, {{u"A\nshelf.name = B", {book}, 0}}, prompter));
    const std::string bytes = ReadBytes(folder / "tomeshel.dat");
    // Two shelf lines, nine book fields and the blank line. Counting bytes works because the text
    // is plain ASCII, so no half of another UTF-16 unit can equal the LF byte.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12) << "2 + 9 + 1 lines";

    ShelfRecords loaded;
    ASSERT_TRUE(LoadShelfData(path, loaded, sink));
    ASSERT_EQ(Names(loaded), std::vector<std::u16string>{u"A shelf.name = B"});
    ASSERT_EQ(Ids(loaded.front().books),
              std::vector<std::u16string>{u"B000000001 list.ID = B00000000X"});
    const BookRecord& read = loaded.front().books.front();
    EXPECT_EQ(read.title, u"top shelf.name = injected");
    EXPECT_EQ(read.headline, u"head line");
    // A lone CR becomes a space here, unlike in a comment, where it is dropped.
    EXPECT_EQ(read.author, u"a b");
    // The LF at the end was saved as a space, which the load trims as an outer blank.
    EXPECT_EQ(read.downloaddate, u"2020/7/16");
    EXPECT_EQ(read.thumburl, u"https://h/i.jpg list.getted = 5");
    EXPECT_EQ(read.getted, 0);
}

TEST_F(ShelfDataFileTest, LoneCrInAStoredLineReadsAsItWillBeSaved) {
    // Another editor's lone CR: read as the space that the next save writes.
    const ShelfRecords shelves = Load(
        u"shelf.name = A\rB\r\nlist.ID = B000000001\r\nlist.title = t\r\r\n"
        u"list.author = x\ry\r\n"
        // Each such line is mended apart from the file's units: one must not take over
        // another's ID.
        u"list.ID = C\rD\r\nlist.ID = E\rF\r\nlist.ID = C\rD\r\nlist.title = C again\r\n");
    ASSERT_EQ(Names(shelves), std::vector<std::u16string>{u"A B"});
    // The title was stored as t followed by CR, CR, LF. The extra CR becomes a blank at the end of
    // the value and is trimmed.
    EXPECT_EQ(shelves.front().books.front().title, u"t");
    EXPECT_EQ(shelves.front().books.front().author, u"x y");
    // The third ID line equals the first one once mended, so it finds C D again and adds no fourth
    // book.
    ASSERT_EQ(Ids(shelves.front().books),
              (std::vector<std::u16string>{u"B000000001", u"C D", u"E F"}));
    EXPECT_EQ(std::next(shelves.front().books.begin())->title, u"C again");
}

TEST_F(ShelfDataFileTest, NonCharacterFFFFAndZeroUnitsDoNotCutOffTheRestOfTheFile) {
    // U+FFFF is commonly the end-of-file value of char_traits<char16_t>, so a reader that goes
    // unit by unit could stop there. Shelf B comes after it to show that reading goes on.
    ShelfRecords saved{{u"A", {Book(u"B000000001", u"odd\uFFFFtitle")}, 0}, {u"B", {}, 0}};
    // The length is given because the constructor without it would stop at the zero unit and keep
    // just x.
    saved.front().books.front().author = std::u16string(u"x\0y", 3);
    ASSERT_TRUE(SaveShelfData(path, saved, prompter));
    ShelfRecords loaded;
    ASSERT_TRUE(LoadShelfData(path, loaded, sink));
    EXPECT_EQ(Names(loaded), (std::vector<std::u16string>{u"A", u"B"}));
    // The noncharacter comes back as the replacement character U+FFFD, while the zero unit below
    // survives unchanged.
    EXPECT_EQ(loaded.front().books.front().title, u"odd\uFFFDtitle");
    EXPECT_EQ(loaded.front().books.front().author, std::u16string(u"x\0y", 3));
}

TEST_F(ShelfDataFileTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    WriteFile(u"shelf.name = stored\r\n");
    const ShelfRecords shelves{{u"new", {Book(u"B000000001")}, 0}};
    {
        // Limited to this block, so the second save below fails for its own reason, the absent
        // folder.
        ScopedWriteFault diskFull(40);
        EXPECT_FALSE(SaveShelfData(path, shelves, prompter));
    }
    // The failed write left the stored shelves whole, with no mix of old and new content.
    EXPECT_EQ(ReadBytes(folder / "tomeshel.dat"), Utf16Le(u"shelf.name = stored\r\n"));
    EXPECT_FALSE(SaveShelfData(Text("missing/tomeshel.dat"), shelves, prompter));

    // Each failed save shows exactly one warning.
    ASSERT_EQ(prompter.shown.size(), 2u);
    for (const auto& shown : prompter.shown) {
        EXPECT_EQ(shown.text, u"本棚データの保存に失敗しました。");
        EXPECT_EQ(shown.icon, PromptIcon::Warning);
        EXPECT_EQ(shown.buttons, PromptButtons::Ok);
    }
}

class SaveAtShutdownTest : public ShelfDataFileTest {
protected:
    ShelfRecords Stored() {
        ShelfRecords shelves;
        // A sink of its own keeps this look at the file out of the fixture's record of tabs and
        // covers.
        RecordingSink any;
        // The result is not checked: for an absent file the list simply stays empty, and the
        // caller's comparison shows it.
        LoadShelfData(path, shelves, any);
        return shelves;
    }
};

TEST_F(SaveAtShutdownTest, UnreadFileKeepsStoredShelvesAndAddsThisRunsShelves) {
    WriteFile(
        u"shelf.name = stored\r\nshelf.scrolly = 6\r\nlist.ID = B000000001\r\n"
        u"list.title = kept\r\n\r\nshelf.name = also stored\r\n\r\n");
    // One shelf is new and one has the same name as a stored shelf, which must not end up in the
    // file twice.
    const ShelfRecords thisRun{{u"made today", {}, 0}, {u"also stored", {}, 0}};
    // The false says that the file was not read, so this list does not know the stored shelves,
    // and replacing the file would lose them.
    ASSERT_TRUE(SaveShelvesAtShutdown(path, thisRun, false, prompter));

    const ShelfRecords stored = Stored();
    // This run's shelves come first in their own order, then the stored ones whose names were not
    // among them.
    EXPECT_EQ(Names(stored),
              (std::vector<std::u16string>{u"made today", u"also stored", u"stored"}));
    EXPECT_EQ(stored.back().scrolly, 6);
    ASSERT_EQ(Ids(stored.back().books), std::vector<std::u16string>{u"B000000001"});
    EXPECT_EQ(stored.back().books.front().title, u"kept");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SaveAtShutdownTest, ReadFileIsReplacedByTheList) {
    WriteFile(u"shelf.name = deleted by the user\r\n\r\n");
    // After a successful read the list is complete, so a shelf absent from it was removed on
    // purpose and must not come back from the file.
    ASSERT_TRUE(SaveShelvesAtShutdown(path, {{u"kept", {}, 0}}, true, prompter));
    EXPECT_EQ(Names(Stored()), std::vector<std::u16string>{u"kept"});
    // An empty list is obeyed as well: with the file read, it means that no shelves are left.
    ASSERT_TRUE(SaveShelvesAtShutdown(path, {}, true, prompter));
    EXPECT_EQ(ReadBytes(folder / "tomeshel.dat"), "");
}

TEST_F(SaveAtShutdownTest, UnreadMissingFileIsWrittenFromTheList) {
    // Nothing is stored to merge with, so the failed read does not stop the save.
    ASSERT_TRUE(SaveShelvesAtShutdown(path, {{u"first shelf", {}, 0}}, false, prompter));
    EXPECT_EQ(Names(Stored()), std::vector<std::u16string>{u"first shelf"});
}

}  // namespace
