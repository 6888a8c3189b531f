/*
 * Checks how the program chooses its folders on a POSIX system and how it creates the writable
 * one. The first test builds small trees in the temporary folder, since the choice depends on what
 * lies on disk near the executable, and runs DecideProgramFolders over a table of layouts. The
 * second test gives PrepareWritableFolder a ProgramFolders filled in by hand, so it does not rest
 * on that choice.
 */
#include "platform/program_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using ProgramFoldersTest = TempFolderTest;

// The mask keeps the set-id and sticky bits too, so a comparison with the result is exact, not
// just a test for some bits.
fs::perms Rights(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

TEST_F(ProgramFoldersTest, LayoutDecidesWhereTheFilesLive) {
    const fs::path prefix = folder / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "tomeshel" / "image");
    const fs::path portable = folder / "portable" / "bin";  // a bin/ with no share/tomeshel/
    fs::create_directories(portable / "image");
    const fs::path home = folder / "home";

    const struct {
        const char* what;
        // The folder that holds the program, not the program file itself.
        fs::path executable;
        std::string xdgDataHome;
        fs::path writable;
        fs::path shipped;
        bool installed;
    } cases[] = {
        {"installed, XDG_DATA_HOME set", prefix / "bin", (folder / "xdg").string(),
         folder / "xdg" / "tomeshel", prefix / "share" / "tomeshel", true},
        {"installed, XDG_DATA_HOME unset", prefix / "bin", "",
         home / ".local" / "share" / "tomeshel", prefix / "share" / "tomeshel", true},
        {"installed, XDG_DATA_HOME relative", prefix / "bin", "relative/data",
         home / ".local" / "share" / "tomeshel", prefix / "share" / "tomeshel", true},
        {"portable folder named bin", portable, (folder / "xdg").string(), portable, portable,
         false},
        {"build folder", folder / "build" / "bin", "", folder / "build" / "bin",
         folder / "build" / "bin", false},
    };
    for (const auto& c : cases) {
        const ProgramFolders chosen = DecideProgramFolders(c.executable, c.xdgDataHome, home);
        EXPECT_EQ(chosen.writable, c.writable) << c.what;
        EXPECT_EQ(chosen.shipped, c.shipped) << c.what;
        EXPECT_EQ(chosen.installed, c.installed) << c.what;
    }
    // Neither a data home nor a home folder: nowhere to write, rather than under the prefix.
    EXPECT_TRUE(DecideProgramFolders(prefix / "bin", "", "").writable.empty());
}

TEST_F(ProgramFoldersTest, InstalledCopyMakesAPrivateFolderWithDataAndThumb) {
    ProgramFolders folders{folder / "home" / ".local" / "share" / "tomeshel", folder, true};
    ASSERT_TRUE(PrepareWritableFolder(folders));
    for (const fs::path& made :
         {folders.writable, folders.writable / "data", folders.writable / "thumb"}) {
        EXPECT_TRUE(fs::is_directory(made)) << made;
        // Under the common umask 022 a plainly created folder would have 0755, so this exact match
        // with 0700 shows that the rights are narrowed on purpose.
        EXPECT_EQ(Rights(made), fs::perms::owner_all) << made;
    }
    // A folder already there keeps the rights its owner gave it.
    fs::permissions(folders.writable,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Gives the second call something to create, which shows that it fills in what is absent while
    // leaving the existing folder's rights alone.
    fs::remove(folders.writable / "thumb");
    ASSERT_TRUE(PrepareWritableFolder(folders));
    EXPECT_EQ(Rights(folders.writable),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(fs::is_directory(folders.writable / "thumb"));
}

}  // namespace
