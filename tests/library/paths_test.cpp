/*
 * Checks that the settings, shelf data, data and thumbnail paths follow from the program folder,
 * and that the default content folder follows from HOME and the login name. These folders are
 * state of the whole process, so tests that change them reset them at the end: an empty override
 * brings back the executable's folder, and ContentFolder is cleared.
 */
#include "library/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/scoped_environment.h"
#include "library/text.h"
#include "platform/user_account.h"

namespace {

TEST(ProgramFolder, OverrideGetsASeparatorAndDerivesEveryPath) {
    // Both spellings must give one closing slash. Without it a derived path would run together, as
    // in とめdata/.
    for (const std::u16string folder : {u"/tmp/とめ", u"/tmp/とめ/"}) {
        OverrideProgramFolder(folder);
        EXPECT_EQ(ProgramFolder(), u"/tmp/とめ/");
        EXPECT_EQ(DataFolder(), u"/tmp/とめ/data/");
        EXPECT_EQ(ThumbFolder(), u"/tmp/とめ/thumb/");
        const ProgramPaths paths = ComputePaths();
        EXPECT_EQ(paths.SettingsPath, u"/tmp/とめ/tomeshel.ini");
        EXPECT_EQ(paths.ShelfDataPath, u"/tmp/とめ/tomeshel.dat");
        EXPECT_EQ(paths.DataBaseFolder, u"/tmp/とめ/");
        EXPECT_EQ(paths.ImageBaseFolder, u"/tmp/とめ/");
    }
    OverrideProgramFolder(u"");
}

TEST(ProgramFolder, WritableAndImageFoldersMayDiffer) {
    // The first folder takes the settings, shelf data, data and thumbnails, the second only the
    // images. Both are given without a closing slash and get one.
    SetProgramFolders(u"/home/u/.local/share/tomeshel", u"/usr/share/tomeshel");
    const ProgramPaths paths = ComputePaths();
    EXPECT_EQ(paths.SettingsPath, u"/home/u/.local/share/tomeshel/tomeshel.ini");
    EXPECT_EQ(paths.ShelfDataPath, u"/home/u/.local/share/tomeshel/tomeshel.dat");
    EXPECT_EQ(DataFolder(), u"/home/u/.local/share/tomeshel/data/");
    EXPECT_EQ(ThumbFolder(), u"/home/u/.local/share/tomeshel/thumb/");
    EXPECT_EQ(paths.ImageBaseFolder, u"/usr/share/tomeshel/");
    EXPECT_EQ(ImageBaseFolder(), u"/usr/share/tomeshel/");
    OverrideProgramFolder(u"");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    // Reset here too, so that the result does not depend on which tests ran before.
    OverrideProgramFolder(u"");
    const std::u16string folder = ProgramFolder();
    // Calling back() on an empty string is undefined, so the test must stop here if there is no
    // folder.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    // The test program itself (with its ".exe" on Windows).
    EXPECT_TRUE(std::filesystem::exists(PathFromText(folder + u"library_tests")) ||
                std::filesystem::exists(PathFromText(folder + u"library_tests.exe")));
}

TEST(SetDefaultContentFolder, PointsIntoTheDefaultWinePrefix) {
    const ScopedEnvironment home("HOME", "/home/読者");
    SetDefaultContentFolder();
    std::u16string login;
    Utf8ToWide(LoginName().c_str(), login);
    // Checked on its own: an empty login would be missing from both sides of the comparison below,
    // which could then still pass.
    EXPECT_FALSE(login.empty());
    EXPECT_EQ(ContentFolder, u"/home/読者/.wine/drive_c/users/" + login +
                                 u"/OneDrive/Documents/My Kindle Content");
    ContentFolder.clear();
}

}  // namespace
