#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "tests/library/test_files.h"

namespace {

namespace fs = std::filesystem;

using ReadOnlySaveTest = TempFolderTest;

bool IsReadOnly(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// A file the program wrote and the user (or a sync tool) marked read-only is still the
// program's own: a save replaces it on every system, and the mark stays on the new version.
TEST_F(ReadOnlySaveTest, ASaveReplacesAReadOnlyFileAndKeepsTheMark) {
    const fs::path path = folder / "data.txt";
    WriteBytes(path, "old version");
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(IsReadOnly(path));

    EXPECT_TRUE(WriteFileAtomically(path, "new version"));
    EXPECT_EQ(ReadBytes(path), "new version");
    EXPECT_TRUE(IsReadOnly(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);  // for the clean-up
}

}  // namespace
