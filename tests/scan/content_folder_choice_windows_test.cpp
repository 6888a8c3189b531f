/*
 * Checks the start's choice on Windows, between a OneDrive folder and a plain Documents folder.
 * The fixture points USERPROFILE at a temporary folder and clears OneDrive before it keeps the
 * built-in default. The tests then make folders with or without a book, call
 * ChooseContentFolderAtStart and read the global ContentFolder back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "library/paths.h"
#include "library/text.h"
#include "platform/kindle_content_places.h"
#include "platform/user_account.h"
#include "scan/content_folder_choice.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// A fake profile folder for each test, named in USERPROFILE (and OneDrive cleared).
class WindowsContentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() /
               ("tomeshel-profile-" + std::to_string(std::random_device{}()));
        fs::create_directories(home);
        profile_.emplace("USERPROFILE", home.string());
        oneDrive_.emplace("OneDrive", std::nullopt);
        SetDefaultContentFolder();
        builtInDefault = ContentFolder;
    }
    void TearDown() override {
        profile_.reset();
        oneDrive_.reset();
        ContentFolder.clear();
        fs::remove_all(home);
    }
    fs::path Content(const fs::path& relative, bool withBook) {
        const fs::path content = home / relative;
        fs::create_directories(content);
        if (withBook) fs::create_directories(content / "B00ABCDEFG_EBOK");
        return content;
    }

    fs::path home;
    std::u16string builtInDefault;

private:
    std::optional<ScopedEnvironment> profile_, oneDrive_;
};

// Relative, so that they serve both to make a folder and, joined to home, as the expected result.
const fs::path kOneDrive = fs::path("OneDrive") / "Documents" / "My Kindle Content";
const fs::path kDocuments = fs::path("Documents") / "My Kindle Content";

TEST_F(WindowsContentFolderTest, DefaultIsTheOneDriveFolderUnderCUsers) {
    std::u16string login;
    Utf8ToWide(LoginName().c_str(), login);
    ASSERT_FALSE(login.empty());
    // The expected path is built from the login name, not from the fake profile, even though
    // USERPROFILE is replaced.
    EXPECT_EQ(builtInDefault, u"C:\\Users\\" + login + u"\\OneDrive\\Documents\\My Kindle Content");
}

TEST_F(WindowsContentFolderTest, FirstStartTakesOneDriveBeforeDocumentsAndBooksBeforeNone) {
    // Books weigh more than place: in the second case OneDrive is there without a book, so
    // Documents with one wins; in the third neither has one, and OneDrive wins by order.
    const struct {
        const char* name;
        bool oneDriveBooks, documentsBooks;
        bool oneDriveThere, documentsThere;
        fs::path expected;
    } cases[] = {
        {"both with books", true, true, true, true, kOneDrive},
        {"books in Documents only", false, true, true, true, kDocuments},
        {"no books, both there", false, false, true, true, kOneDrive},
        {"only Documents there", false, false, false, true, kDocuments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share home, so the folders of the case before are cleared away first.
        fs::remove_all(home / "OneDrive");
        fs::remove_all(home / "Documents");
        if (c.oneDriveThere) Content(kOneDrive, c.oneDriveBooks);
        if (c.documentsThere) Content(kDocuments, c.documentsBooks);
        ContentFolder.clear();
        EXPECT_TRUE(ChooseContentFolderAtStart(false, builtInDefault));
        EXPECT_EQ(PathFromText(ContentFolder), home / c.expected);
    }
}

// OneDrive names its folder in the environment; a Documents folder redirected there counts.
TEST_F(WindowsContentFolderTest, TheOneDriveFolderNamedByOneDriveComesFirst) {
    // Lies outside home/OneDrive, so the variable alone can lead to it. Documents gets a book as
    // well, so the win comes from order and not from being the one with books.
    const fs::path elsewhere = home / "Sync" / "OneDrive - Company";
    fs::create_directories(elsewhere / "Documents" / "My Kindle Content" / "B00HIJKLMN_EBOK");
    Content(kDocuments, true);
    ScopedEnvironment oneDrive("OneDrive", elsewhere.string());
    ContentFolder.clear();
    EXPECT_TRUE(ChooseContentFolderAtStart(false, builtInDefault));
    EXPECT_EQ(PathFromText(ContentFolder), elsewhere / "Documents" / "My Kindle Content");
}

}  // namespace
