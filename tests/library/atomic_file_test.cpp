#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/library/test_files.h"

namespace {

using AtomicFileTest = TempFolderTest;

// Every file now in the folder, so that a left-over temporary file shows.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(AtomicFileTest, CreatesAndReplacesFiles) {
    const auto path = folder / "tomeshel.dat";
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    EXPECT_EQ(ReadBytes(path), "first");
    ASSERT_TRUE(WriteFileAtomically(path, std::string("a\0b", 3)));
    EXPECT_EQ(ReadBytes(path), std::string("a\0b", 3));
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"tomeshel.dat"});
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    const auto path = folder / "tomeshel.ini";
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file kept as a link into another folder (a synced one) stays a link: the save replaces
// the link's final target, beside which its temporary file goes.
TEST_F(AtomicFileTest, SavingThroughALinkReplacesItsTarget) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "synced");
    const auto target = folder / "synced" / "tomeshel.dat";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, fs::path>> links;  // link name in folder, target
        bool targetExists;
    } cases[] = {
        {"relative link", {{"tomeshel.dat", "synced/tomeshel.dat"}}, true},
        {"absolute link", {{"tomeshel.dat", target}}, true},
        {"chain of links", {{"tomeshel.dat", "middle.dat"}, {"middle.dat", target}}, true},
        {"link to a file not there yet", {{"tomeshel.dat", "synced/tomeshel.dat"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, to] : c.links) fs::create_symlink(to, folder / name);
        if (c.targetExists) WriteBytes(target, "old");

        ASSERT_TRUE(WriteFileAtomically(folder / "tomeshel.dat", "new"));
        EXPECT_TRUE(fs::is_symlink(folder / "tomeshel.dat"));
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_EQ(Entries(folder / "synced"), std::vector<std::string>{"tomeshel.dat"});

        for (const auto& link : c.links) fs::remove(folder / link.first);
        fs::remove(target);
    }

    // A loop of links is no file: nothing is written.
    fs::create_symlink("b.dat", folder / "a.dat");
    fs::create_symlink("a.dat", folder / "b.dat");
    EXPECT_FALSE(WriteFileAtomically(folder / "a.dat", "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "a.dat"));
}

TEST_F(AtomicFileTest, FailedWriteLeavesOldFileAndNoTemporary) {
    const auto path = folder / "tomeshel.dat";
    const std::string content = "0123456789";
    for (std::size_t failAfter : {0u, 1u, 9u}) {
        WriteBytes(path, "old content");
        {
            ScopedWriteFault fault(failAfter);
            EXPECT_FALSE(WriteFileAtomically(path, content)) << failAfter;
        }
        EXPECT_EQ(ReadBytes(path), "old content") << failAfter;
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"tomeshel.dat"}) << failAfter;
    }
    {
        ScopedWriteFault roomForAll(content.size());
        EXPECT_TRUE(WriteFileAtomically(path, content));
    }
    EXPECT_EQ(ReadBytes(path), content);
}

TEST_F(AtomicFileTest, UnreachableDestinationsFailCleanly) {
    WriteBytes(folder / "plain-file", "x");
    std::filesystem::create_directory(folder / "a-folder");
    for (const char* target : {"missing/tomeshel.dat", "plain-file/tomeshel.dat", "a-folder"}) {
        EXPECT_FALSE(WriteFileAtomically(folder / target, "data")) << target;
    }
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"a-folder", "plain-file"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "a-folder"));
    EXPECT_EQ(ReadBytes(folder / "plain-file"), "x");
}

}  // namespace
