/*
 * Exercises the reading of a Kindle cache folder: its catalogue becomes a list of books with an
 * outcome (whole, truncated, missing or unreadable), the file's stamp comes with it, and each book
 * gets the cover found under the MD5 of its ID. The tests write a catalogue and cover files into a
 * temporary folder, then call ReadKindleCache, or KindleCatalogueStamp for the stamp alone. The
 * stamp has to tell a changed file from an unchanged one without the books being read.
 */
#include "fetch/kindle_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "library/text.h"
#include "platform/catalogue_xml.h"
#include "tests/support/same_second.h"
#include "tests/support/unique_temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Outcome = KindleCatalogue::Outcome;

// MD5 of "B00ABCDEFG" and of "B00HIJKLMN".
const std::string kFirstMd5 = "05a38a6ff98e6f3c9d2fa711097907d8";
const std::string kSecondMd5 = "d6d47ad83b9aa1bd5da79480092acfad";

// The ID doubles as the title, so a title tells which entry it came from. IDs of equal length also
// give entries of equal length, which the stamp test relies on.
std::string Entry(const std::string& asin) {
    return "<meta_data><ASIN>" + asin + "</ASIN><title>" + asin +
           "</title><cde_contenttype>EBOK</cde_contenttype></meta_data>\n";
}

std::string Catalogue(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><add_update_list>\n" + entries +
           "</add_update_list></response>\n";
}

const std::string kTwoBooks = Catalogue(Entry("B00ABCDEFG") + Entry("B00HIJKLMN"));

class KindleCacheTest : public testing::Test {
protected:
    void SetUp() override { cache_ = MakeUniqueTempFolder("kindle-cache-"); }
    void TearDown() override { fs::remove_all(cache_); }

    void WriteCatalogue(const std::string& bytes) {
        std::ofstream(cache_ / kKindleCatalogueFileName, std::ios::binary) << bytes;
    }
    void PutCoverFile(const std::string& name) {
        fs::create_directories(cache_ / "covers");
        std::ofstream(cache_ / "covers" / name) << "jpeg";
    }
    // Each book's ID with the name of its cover file ("" for none).
    static std::map<std::string, std::string> Covers(const KindleCatalogue& catalogue) {
        // A map sorts by ID and holds one entry for each, so comparing it says nothing of the
        // books' order or of repeated ones; tests that care look at the list itself.
        std::map<std::string, std::string> covers;
        for (const CatalogueBook& book : catalogue.books) {
            std::string id(book.ID.Text().begin(), book.ID.Text().end());
            // Only the last part of the path is kept; an empty path has an empty file name, which
            // gives the "" for no cover.
            covers[id] = PathFromText(book.coverFile).filename().string();
        }
        return covers;
    }

    fs::path cache_;
};

// No file is an outcome of its own: the reading app may not have synced yet. An empty path is
// no folder, not the working folder.
TEST_F(KindleCacheTest, NoCatalogueFileIsMissingNotUnreadable) {
    const fs::path working = fs::current_path();
    fs::create_directory(cache_ / "working");
    std::ofstream(cache_ / "working" / kKindleCatalogueFileName) << kTwoBooks;
    // The working folder now holds a good catalogue, so an empty path taken as relative would find
    // it and give two books instead of Missing.
    fs::current_path(cache_ / "working");
    for (const fs::path& folder : {cache_, cache_ / "absent", fs::path()}) {
        SCOPED_TRACE(folder.string());
        const KindleCache read = ReadKindleCache(folder);
        EXPECT_EQ(read.catalogue.outcome, Outcome::Missing);
        EXPECT_FALSE(read.stamp.Known());
        EXPECT_FALSE(KindleCatalogueStamp(folder).Known());
    }
    // The working folder belongs to the whole process: it must be put back before TearDown removes
    // the cache, or later tests would run in a deleted folder.
    fs::current_path(working);
}

TEST_F(KindleCacheTest, WholeFileWithItsStamp) {
    WriteCatalogue(kTwoBooks);
    const KindleCache read = ReadKindleCache(cache_);
    EXPECT_EQ(read.catalogue.outcome, Outcome::Whole);
    ASSERT_EQ(read.catalogue.books.size(), 2u);
    EXPECT_EQ(read.catalogue.books[1].title, u"B00HIJKLMN");
    EXPECT_EQ(read.stamp.size, static_cast<std::int64_t>(kTwoBooks.size()));
    // Reading and asking for the stamp alone must agree on an untouched file, or a comparison of
    // the two would report a change where there is none.
    EXPECT_EQ(read.stamp, KindleCatalogueStamp(cache_));
}

TEST_F(KindleCacheTest, TheStampChangesWithTheFile) {
    WriteCatalogue(kTwoBooks);
    const CatalogueStamp first = KindleCatalogueStamp(cache_);
    ASSERT_TRUE(first.Known());
    EXPECT_EQ(KindleCatalogueStamp(cache_), first);
    // Rewritten at the same size within the same second: only the time's fraction tells.
    WaitForTheStartOfASecond();
    WriteCatalogue(kTwoBooks);
    const CatalogueStamp before = KindleCatalogueStamp(cache_);
    // The new ID has ten characters like the one it replaces, so the size stays and only the time
    // can differ.
    WriteCatalogue(Catalogue(Entry("B00ZYXWVUT") + Entry("B00HIJKLMN")));
    const CatalogueStamp sameSize = KindleCatalogueStamp(cache_);
    EXPECT_EQ(sameSize.size, before.size);
    EXPECT_NE(sameSize, before);
    fs::remove(cache_ / kKindleCatalogueFileName);
    EXPECT_FALSE(KindleCatalogueStamp(cache_).Known());
}

TEST_F(KindleCacheTest, UnreadableFiles) {
    // A folder in the file's place.
    fs::create_directory(cache_ / kKindleCatalogueFileName);
    EXPECT_EQ(ReadKindleCache(cache_).catalogue.outcome, Outcome::Unreadable);
    // Has to go before the catalogue is written: a stream can't open a folder for writing, and
    // WriteCatalogue wouldn't report the failure.
    fs::remove(cache_ / kKindleCatalogueFileName);

    // Larger than the bound, whatever it begins with: not read, but its stamp is known so that
    // the same file is not tried again.
    WriteCatalogue(kTwoBooks);
    // One byte over the bound, the smallest size to be refused. The file still begins with two
    // good entries, so the empty list below shows that the size alone stopped the reading.
    fs::resize_file(cache_ / kKindleCatalogueFileName, kMaxCatalogueBytes + 1);
    const KindleCache huge = ReadKindleCache(cache_);
    EXPECT_EQ(huge.catalogue.outcome, Outcome::Unreadable);
    EXPECT_TRUE(huge.catalogue.books.empty());
    EXPECT_EQ(huge.stamp.size, static_cast<std::int64_t>(kMaxCatalogueBytes + 1));
}

TEST_F(KindleCacheTest, HalfWrittenFileKeepsItsWholeBooksWithCovers) {
    const std::string whole = kTwoBooks;
    // The ID stands twice in its entry; with the closing title tag after it, the search skips the
    // ASIN element and finds the title. The cut leaves the second book with a complete ID but an
    // entry that never ends, so only the first book may be kept.
    WriteCatalogue(whole.substr(0, whole.find("B00HIJKLMN</title>")));
    PutCoverFile(kFirstMd5 + ".jpg");
    const KindleCache read = ReadKindleCache(cache_);
    EXPECT_EQ(read.catalogue.outcome, Outcome::Truncated);
    EXPECT_EQ(Covers(read.catalogue),
              (std::map<std::string, std::string>{{"B00ABCDEFG", kFirstMd5 + ".jpg"}}));
}

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF. Digits and the dot stay: "05a3.jpg" becomes "05A3.JPG".
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct CoverCase {
    const char* name;
    std::string made;   // the entry made in covers/: a file, or a folder when it ends in "/"
    std::string found;  // the first book's cover file name, "" for none
};

TEST_F(KindleCacheTest, CoversFoundByMd5InEitherLetterCase) {
    // Where a cover is found, the name expected is the one made, so the path must carry the
    // spelling on disk and not the one searched for.
    const CoverCase cases[] = {
        {"lower case", kFirstMd5 + ".jpg", kFirstMd5 + ".jpg"},
        {"upper case", Upper(kFirstMd5) + ".JPG", Upper(kFirstMd5) + ".JPG"},
        {"mixed case", Upper(kFirstMd5) + ".jpg", Upper(kFirstMd5) + ".jpg"},
        {"a folder named like a cover", kFirstMd5 + ".jpg/", ""},
        {"another extension", kFirstMd5 + ".png", ""},
        {"named by the ID, not its MD5", "B00ABCDEFG.jpg", ""},
        {"the MD5 with more after it", kFirstMd5 + ".jpg.part", ""},
    };
    WriteCatalogue(kTwoBooks);
    for (const CoverCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Clears the previous case's entry, which could otherwise be found in place of this one.
        fs::remove_all(cache_ / "covers");
        // The second book has its cover in every case. That shows the covers folder was read, so a
        // "" for the first book is due to its own entry.
        PutCoverFile(kSecondMd5 + ".jpg");
        if (test.made.ends_with("/")) {
            fs::create_directories(cache_ / "covers" / test.made);
        } else {
            PutCoverFile(test.made);
        }
        const KindleCache read = ReadKindleCache(cache_);
        EXPECT_EQ(Covers(read.catalogue),
                  (std::map<std::string, std::string>{{"B00ABCDEFG", test.found},
                                                      {"B00HIJKLMN", kSecondMd5 + ".jpg"}}));
        // The map above compares names only; this checks that the full path leads to a file.
        for (const CatalogueBook& book : read.catalogue.books) {
            if (!book.coverFile.empty()) {
                EXPECT_TRUE(fs::is_regular_file(PathFromText(book.coverFile)));
            }
        }
    }
}

// Where names keep their case, both spellings may be there: the lower-case one is taken. Where
// they do not, the second is the first file and keeps its name.
TEST_F(KindleCacheTest, BothSpellingsOfACoverGiveTheLowerCaseOne) {
    WriteCatalogue(kTwoBooks);
    // Both orders of making the files, so that the choice can't depend on which the folder happens
    // to list first.
    for (const bool upperFirst : {true, false}) {
        fs::remove_all(cache_ / "covers");
        PutCoverFile((upperFirst ? Upper(kFirstMd5) : kFirstMd5) + ".jpg");
        PutCoverFile((upperFirst ? kFirstMd5 : Upper(kFirstMd5)) + ".jpg");
        const KindleCache read = ReadKindleCache(cache_);
        ASSERT_EQ(read.catalogue.books.size(), 2u);
        // Asks the file system itself: if both spellings lead to one file, it ignores case, and
        // the second PutCoverFile rewrote the first file instead of adding another.
        const bool keepsCase = !fs::equivalent(cache_ / "covers" / (kFirstMd5 + ".jpg"),
                                               cache_ / "covers" / (Upper(kFirstMd5) + ".jpg"));
        // Leaves out one combination: case ignored and the upper-case name made first. The only
        // file there is "05A38A6F...jpg", so the lower-case name can't be expected.
        if (keepsCase || !upperFirst) {
            EXPECT_EQ(PathFromText(read.catalogue.books[0].coverFile).filename(), kFirstMd5 + ".jpg");
        }
    }
}

TEST_F(KindleCacheTest, NoCoversFolderLeavesTheBooksWithoutCovers) {
    WriteCatalogue(kTwoBooks);
    const KindleCache read = ReadKindleCache(cache_);
    EXPECT_EQ(Covers(read.catalogue),
              (std::map<std::string, std::string>{{"B00ABCDEFG", ""}, {"B00HIJKLMN", ""}}));
}

}  // namespace
