#include "platform/program_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using WritableFolderTest = TempFolderTest;

TEST_F(WritableFolderTest, UnusableFoldersAreReportedAndPortableOnesLeftAlone) {
    std::ofstream(folder / "file") << "x";
    EXPECT_FALSE(PrepareWritableFolder({folder / "file" / "tomeshel", folder, true}));
    EXPECT_FALSE(PrepareWritableFolder({fs::path(), folder, true}));
    // A portable copy brings its own folders; nothing is made for it.
    EXPECT_TRUE(PrepareWritableFolder({folder / "portable", folder / "portable", false}));
    EXPECT_FALSE(fs::exists(folder / "portable"));
}

}  // namespace
