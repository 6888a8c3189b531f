#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "fetch/fetched_data_removal.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/qt/desktop_shell_actions.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// "Bücher" in Latin-1: the byte 0xFC is no UTF-8.
const std::string kLatin1Name =
    "B\xFC"
    "cher";

// Linux names are bytes: a folder named in another encoding (here Latin-1 "Bücher") reaches
// the program as text with the byte kept as a lone surrogate (see TextFromPath), and must
// lead back to that very folder.
class NonUtf8NamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = fs::path(dir_.path().toStdString()) / kLatin1Name;
        fs::create_directories(root_);
    }
    void TearDown() override { OverrideProgramFolder(u""); }

    QTemporaryDir dir_;
    fs::path root_;
    DesktopShellActions shell_;
};

TEST_F(NonUtf8NamesTest, TheShellDeletesAFolderOfSuchAName) {
    fs::create_directories(root_ / "data" / "B00EXAMPLE");
    WriteBytes(root_ / "data" / "B00EXAMPLE" / "data.txt", "x");

    EXPECT_TRUE(shell_.DeleteFolderTree(PathFromText(TextFromPath(root_ / "data"))));
    EXPECT_FALSE(fs::exists(root_ / "data"));
    EXPECT_TRUE(fs::exists(root_));
}

// The restart in a program folder of such a name removes its book folders.
TEST_F(NonUtf8NamesTest, TheRestartClearsADataFolderUnderSuchAName) {
    fs::create_directories(root_ / "data" / "B000000001");
    WriteBytes(root_ / "data" / "B000000001" / "data.txt", "title = t\r\n");
    OverrideProgramFolder(TextFromPath(root_) + u"/");

    DeleteFetchedData(shell_);
    EXPECT_FALSE(fs::exists(root_ / "data" / "B000000001"));
}

// A book under such a name is found, or reported missing, without an exception.
TEST_F(NonUtf8NamesTest, ABookUnderSuchANameIsFoundOrReportedMissing) {
    const fs::path content = root_ / "drive_c" / "users" / "me" / "My Kindle Content";
    const fs::path book = content / "B00EXAMPLE_EBOK" / "B00EXAMPLE_EBOK.azw";
    fs::create_directories(book.parent_path());
    WriteBytes(book, "book");
    const ScopedEnvironment noPrograms("PATH", dir_.path().toStdString());

    // The path as the window makes it from the program's text.
    const auto asTheWindowNamesIt = [](const fs::path& path) {
        return PathFromText(TextFromPath(path));
    };
    EXPECT_EQ(
        shell_.OpenFile(asTheWindowNamesIt(content / "B00NOTHERE_EBOK" / "B00NOTHERE_EBOK.azw")),
        OpenFileResult::NotFound);
    // Inside a Wine prefix, with no wine program to be found.
    EXPECT_EQ(shell_.OpenFile(asTheWindowNamesIt(book)), OpenFileResult::NoWine);
}

// The window names the book file from the content folder's text and hands the shell the
// very path of the book, without an exception.
using NonUtf8ContentFolderTest = WindowTest;

TEST_F(NonUtf8ContentFolderTest, TheWindowOpensABookUnderSuchAName) {
    Open();
    const fs::path content = PathFromText(Folder()) / kLatin1Name;
    ContentFolder = TextFromPath(content);
    BookRecord book;
    book.ID = u"B00EXAMPLE";

    window_->OpenBookFile(book);

    ASSERT_EQ(shell_.requests.size(), 1u);
    EXPECT_EQ(PathFromText(shell_.requests[0].substr(5)),
              content / "B00EXAMPLE_EBOK" / "B00EXAMPLE_EBOK.azw");
}

}  // namespace
