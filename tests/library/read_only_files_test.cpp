#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/folder_tree.h"
#include "platform/os_files.h"
#include "tests/library/test_files.h"

namespace {

namespace fs = std::filesystem;

using ReadOnlySaveTest = TempFolderTest;
using ReadOnlyRemovalTest = TempFolderTest;

bool IsReadOnly(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The read-only mark: Windows keeps one, which stops a deletion there.
void MarkReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(IsReadOnly(path));
}

// A file the program wrote and the user (or a sync tool) marked read-only is still the
// program's own: a save replaces it on every system, and the mark stays on the new version.
TEST_F(ReadOnlySaveTest, ASaveReplacesAReadOnlyFileAndKeepsTheMark) {
    const fs::path path = folder / "data.txt";
    WriteBytes(path, "old version");
    MarkReadOnly(path);

    EXPECT_TRUE(WriteFileAtomically(path, "new version"));
    EXPECT_EQ(ReadBytes(path), "new version");
    EXPECT_TRUE(IsReadOnly(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);  // for the clean-up
}

// A book folder whose files the user marked read-only still goes at the restart, and a
// leftover temporary so marked still goes at the sweep.
TEST_F(ReadOnlyRemovalTest, AReadOnlyMarkStopsNoRemoval) {
    const fs::path book = folder / "data" / "B000000001";
    fs::create_directories(book / "inner");
    for (const char* name : {"data.txt", "html.txt", "inner/cover.jpg"}) {
        WriteBytes(book / name, "x");
        MarkReadOnly(book / name);
    }
    EXPECT_TRUE(RemoveFolderTree(book));
    EXPECT_FALSE(fs::exists(book));

    const fs::path leftover = folder / "leftover.tmp";
    WriteBytes(leftover, "x");
    MarkReadOnly(leftover);
    EXPECT_TRUE(os_files::RemoveUnclaimed(leftover));
    EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
