/*
 * Checks the choice and creation of the program's folders on Windows. DecideProgramFolders is run
 * over real folders, because a file beside the program decides between an installed and a portable
 * copy. PrepareWritableFolder is then tested apart from that choice, with a ProgramFolders filled
 * in by hand.
 */
#include "platform/program_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using WindowsProgramFoldersTest = TempFolderTest;

TEST_F(WindowsProgramFoldersTest, TheSetupProgramsMarkDecidesWhereTheFilesLive) {
    const fs::path installed = folder / "Programs" / "tomeshel";
    fs::create_directories(installed / "image");
    // Both copies have an image folder; this file is what sets the installed one apart. Its
    // content is a mere filler.
    std::ofstream(installed / "installed.txt") << "x";
    const fs::path portable = folder / "portable";
    fs::create_directories(portable / "image");
    const fs::path home = folder / "profile";
    const std::string localAppData = (folder / "Local").string();

    const struct {
        const char* what;
        fs::path executable;
        // An empty or relative value is passed over in favour of AppData/Local under the home
        // folder.
        std::string localAppData;
        fs::path writable;
        fs::path shipped;
        bool installed;
    } cases[] = {
        {"installed, LOCALAPPDATA set", installed, localAppData, folder / "Local" / "tomeshel",
         installed, true},
        {"installed, LOCALAPPDATA unset", installed, "",
         home / "AppData" / "Local" / "tomeshel", installed, true},
        {"installed, LOCALAPPDATA relative", installed, "Local",
         home / "AppData" / "Local" / "tomeshel", installed, true},
        {"portable", portable, localAppData, portable, portable, false},
    };
    for (const auto& c : cases) {
        const ProgramFolders chosen = DecideProgramFolders(c.executable, c.localAppData, home);
        EXPECT_EQ(chosen.writable, c.writable) << c.what;
        EXPECT_EQ(chosen.shipped, c.shipped) << c.what;
        EXPECT_EQ(chosen.installed, c.installed) << c.what;
    }
    // With no usable base folder the writable path stays empty and does not fall back to the
    // installation folder.
    EXPECT_TRUE(DecideProgramFolders(installed, "", "").writable.empty());
}

TEST_F(WindowsProgramFoldersTest, InstalledCopyMakesItsFolders) {
    const ProgramFolders installed{folder / "Local" / "tomeshel", folder, true};
    ASSERT_TRUE(PrepareWritableFolder(installed));
    EXPECT_TRUE(fs::is_directory(installed.writable / "data"));
    EXPECT_TRUE(fs::is_directory(installed.writable / "thumb"));
}

}  // namespace
