/*
 * Checks which content folder is chosen at the start, by building folder trees in a fake home. The
 * choice works on the global ContentFolder: a test prepares it, calls ChooseContentFolderAtStart
 * and reads it back. The first argument says whether the settings file named a folder; true is
 * expected when a found folder replaces the old value, false when that value stays. The last test
 * asks KindleContentPlaces for the list of places directly.
 */
#include "scan/content_folder_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <optional>

#include "library/paths.h"
#include "library/text.h"
#include "platform/kindle_content_places.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// A fake home folder for each test, named in HOME (and WINEPREFIX cleared) while it runs.
class ContentFolderChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() /
               ("tomeshel-home-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
        fs::remove_all(home);
        fs::create_directories(home);
        savedHome_.emplace("HOME", home.string());
        savedPrefix_.emplace("WINEPREFIX", std::nullopt);
        // Called after HOME is replaced, so that a default taken from the environment lies in the
        // fake home and not in the real one.
        SetDefaultContentFolder();
        builtInDefault = ContentFolder;
    }
    void TearDown() override {
        savedHome_.reset();
        savedPrefix_.reset();
        // ContentFolder is global and would carry this test's choice into the next.
        ContentFolder.clear();
        fs::remove_all(home);
    }

    // A content folder at home/relative, with the given sub-folders.
    fs::path Content(const std::string& relative, std::initializer_list<const char*> folders = {}) {
        const fs::path content = home / relative;
        fs::create_directories(content);
        for (const char* name : folders) fs::create_directories(content / name);
        return content;
    }
    // First start: the settings file named no content folder.
    fs::path ChooseAtFirstStart() {
        ChooseContentFolderAtStart(false, builtInDefault);
        return PathFromText(ContentFolder);
    }

    fs::path home;
    std::u16string builtInDefault;

private:
    std::optional<ScopedEnvironment> savedHome_, savedPrefix_;
};

constexpr char kWineDocuments[] = ".wine/drive_c/users/reader/Documents/My Kindle Content";
constexpr char kBottle[] =
    ".local/share/bottles/bottles/Kindle/drive_c/users/steamuser/Documents/My Kindle Content";

TEST_F(ContentFolderChoiceTest, FirstStartFindsTheBooksWhereverTheReadingAppKeepsThem) {
    const struct {
        const char* place;
    } cases[] = {
        {kWineDocuments},
        {kBottle},
        {".wine/drive_c/users/reader/OneDrive/Documents/My Kindle Content"},
        {"Games/kindle/drive_c/users/reader/Documents/My Kindle Content"},
        {".PlayOnLinux/wineprefix/Kindle/drive_c/users/reader/Documents/My Kindle Content"},
        {"Documents/My Kindle Content"},
    };
    for (const auto& c : cases) {
        // The previous case's books must be gone, or they could be found in place of this one's.
        // Content makes home again.
        fs::remove_all(home);
        const fs::path content = Content(c.place, {"B00ABCDEFG_EBOK"});
        EXPECT_EQ(ChooseAtFirstStart(), content) << c.place;
    }
}

TEST_F(ContentFolderChoiceTest, WinePrefixComesFirstAndLinkedDocumentsCount) {
    // A rival with books in the default prefix, which the folder under WINEPREFIX must win
    // against.
    Content(kWineDocuments, {"B00ABCDEFG_EBOK"});
    // The prefix of the reading app's own, its Documents a link into the home's Documents.
    const fs::path own = home / "prefixes" / "kindle";
    fs::create_directories(own / "drive_c" / "users" / "reader");
    Content("Documents/My Kindle Content", {"B00HIJKLMN_EBOK"});
    fs::create_directory_symlink(home / "Documents", own / "drive_c/users/reader/Documents");
    ScopedEnvironment::Set("WINEPREFIX", own.string());
    // The path is expected as it runs through the link, not resolved to home/Documents, though
    // both lead to the same folder.
    EXPECT_EQ(ChooseAtFirstStart(), own / "drive_c/users/reader/Documents/My Kindle Content");
}

TEST_F(ContentFolderChoiceTest, AFolderWithoutBooksIsPassedOverForOneWithBooks) {
    // Neither personal documents, short names nor files make a folder hold books.
    Content(kWineDocuments, {"NoteDocuments", "short"});
    // The name fits a book, but this is a file. The stream is a temporary, so the file is closed
    // by the end of the statement.
    std::ofstream(home / kWineDocuments / "B00ABCDEFG_EBOK") << "not a folder";
    const fs::path withBooks = Content(kBottle, {"B00ABCDEFG_EBOK"});
    EXPECT_EQ(ChooseAtFirstStart(), withBooks);
}

TEST_F(ContentFolderChoiceTest, WithoutBooksAnywhereTheFirstFolderThereIsTaken) {
    const fs::path first = Content(kWineDocuments);
    // Without books as well, so the choice between the two rests on their order.
    Content(kBottle);
    EXPECT_EQ(ChooseAtFirstStart(), first);

    // The second half starts from an empty home, and ContentFolder is put back because the choice
    // above changed it.
    fs::remove_all(home);
    fs::create_directories(home);
    ContentFolder = builtInDefault;
    EXPECT_FALSE(ChooseContentFolderAtStart(false, builtInDefault));
    EXPECT_EQ(ContentFolder, builtInDefault);  // nothing found: the built-in default stays
}

TEST_F(ContentFolderChoiceTest, AFolderTheUserSetIsNeverReplaced) {
    Content(kWineDocuments, {"B00ABCDEFG_EBOK"});
    // A folder with a book is there to be found throughout, so a choice that ignored the true flag
    // would show.
    for (const std::u16string set : {u"/media/usb/My Kindle Content", u""}) {
        ContentFolder = set;  // missing (a drive not mounted yet), or empty
        EXPECT_FALSE(ChooseContentFolderAtStart(true, builtInDefault));
        EXPECT_EQ(ContentFolder, set);
    }
    // The built-in default named in the file counts as set while it is there ...
    const fs::path defaultFolder = PathFromText(builtInDefault);
    // Made without any books, yet it stays the choice: being there is enough.
    fs::create_directories(defaultFolder);
    ContentFolder = builtInDefault;
    EXPECT_FALSE(ChooseContentFolderAtStart(true, builtInDefault));
    EXPECT_EQ(ContentFolder, builtInDefault);
    // ... and is looked past while it is not.
    fs::remove(defaultFolder);
    // With the default gone, true reports the change, and the Wine folder with the book is taken.
    EXPECT_TRUE(ChooseContentFolderAtStart(true, builtInDefault));
    EXPECT_EQ(PathFromText(ContentFolder), home / kWineDocuments);
}

TEST(KindleContentPlaces, OrderOfThePlaces) {
    const fs::path home = fs::temp_directory_path() /
                         ("tomeshel-places-order-" + std::to_string(std::random_device{}()));
    fs::remove_all(home);
    // Made in reverse, b before a and zz before aa, so the sorted result cannot come from the
    // order of creation. No Documents folder is made: the list names candidates whether or not
    // they exist.
    for (const char* user : {".wine/drive_c/users/b", ".wine/drive_c/users/a",
                             "Games/zz/drive_c/users/u", "Games/aa/drive_c/users/u"})
        fs::create_directories(home / user);
    // The relative prefix adds no entry to the expected list.
    const std::vector<fs::path> places = KindleContentPlaces(home, "relative/prefix");
    const std::vector<fs::path> expected = {
        home / ".wine/drive_c/users/a/Documents/My Kindle Content",
        home / ".wine/drive_c/users/a/OneDrive/Documents/My Kindle Content",
        home / ".wine/drive_c/users/b/Documents/My Kindle Content",
        home / ".wine/drive_c/users/b/OneDrive/Documents/My Kindle Content",
        home / "Games/aa/drive_c/users/u/Documents/My Kindle Content",
        home / "Games/aa/drive_c/users/u/OneDrive/Documents/My Kindle Content",
        home / "Games/zz/drive_c/users/u/Documents/My Kindle Content",
        home / "Games/zz/drive_c/users/u/OneDrive/Documents/My Kindle Content",
        home / "Documents/My Kindle Content",
    };
    EXPECT_EQ(places, expected);
    fs::remove_all(home);
}

}  // namespace
