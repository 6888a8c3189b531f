#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include "library/leftover_temporaries.h"
#include "library/shelf_data_file.h"
#include "platform/os_files.h"
#include "platform/save_temporaries.h"
#include "tests/library/test_files.h"
#include "tests/support/scripted_prompter.h"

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
    namespace fs = std::filesystem;
    const fs::perms rights = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, rights);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, rights);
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

// A flush to the disk that fails once every byte is written: the save fails as any failed
// save does, keeping the old file and leaving no temporary, and a save of the program says so.
TEST_F(AtomicFileTest, FailedFlushFailsTheSave) {
    const auto path = folder / "tomeshel.dat";
    WriteBytes(path, "old content");
    {
        const ScopedFlushFault lostBytes;
        EXPECT_FALSE(WriteFileAtomically(path, "new content"));
        ScriptedPrompter prompter;
        EXPECT_FALSE(SaveShelfData(TextFromPath(path), {}, prompter));
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::u16string>{u"本棚データの保存に失敗しました。"});
    }
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"tomeshel.dat"});
    EXPECT_TRUE(WriteFileAtomically(path, "new content"));
    EXPECT_EQ(ReadBytes(path), "new content");
}

// Of what stands in a folder, only the temporaries that saves of another process left are
// removed: never the running process's own, a file of another name, a folder, or anything in
// a subfolder.
TEST_F(AtomicFileTest, OnlyStaleTemporariesAreRemoved) {
    constexpr unsigned long kRunning = 4242;
    namespace fs = std::filesystem;
    for (const char* name :
         {"tomeshel.dat", "tomeshel.dat.tmp-17-0", "data.txt.tmp-1-12", "tomeshel.dat.tmp-4242-3",
          "notes.tmp-17", "notes.tmp-17-x", "notes.tmp--1", ".tmp-17-0", "victim", "tmp-17-0"})
        WriteBytes(folder / name, "x");
    fs::create_directories(folder / "sub.tmp-17-2");
    WriteBytes(folder / "sub.tmp-17-2" / "inner.tmp-17-0", "x");

    EXPECT_EQ(RemoveStaleSaveTemporariesIn(folder, kRunning), 2);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{
                                   ".tmp-17-0", "notes.tmp--1", "notes.tmp-17",
                                   "notes.tmp-17-x", "sub.tmp-17-2", "tmp-17-0", "tomeshel.dat",
                                   "tomeshel.dat.tmp-4242-3", "victim"}));
    EXPECT_TRUE(fs::exists(folder / "sub.tmp-17-2" / "inner.tmp-17-0"));
    EXPECT_EQ(ReadBytes(folder / "victim"), "x");
    EXPECT_TRUE(IsStaleSaveTemporary(SaveTemporaryBeside("tomeshel.ini", 17, 5), kRunning));
    EXPECT_FALSE(IsStaleSaveTemporary(SaveTemporaryBeside("tomeshel.ini", kRunning, 5), kRunning));
}

// A temporary that a save of another copy of the program is writing right now stays: that
// copy holds it open (and locked) until it has renamed it over its file.
TEST_F(AtomicFileTest, ATemporaryBeingWrittenStays) {
    const std::filesystem::path temporary = folder / "tomeshel.dat.tmp-17-0";
    bool exists = false;
    const os_files::FileHandle writing = os_files::CreateNewFile(temporary, exists);
    ASSERT_NE(writing, os_files::kNoFile);

    EXPECT_EQ(RemoveStaleSaveTemporariesIn(folder, 4242), 0);
    EXPECT_TRUE(std::filesystem::exists(temporary));

    os_files::CloseFile(writing);
    EXPECT_EQ(RemoveStaleSaveTemporariesIn(folder, 4242), 1);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// The hold lasts from the temporary's making to its rename, also after it is closed.
TEST_F(AtomicFileTest, ASaveHoldsItsTemporaryUntilTheRename) {
    int removed = -1;
    const ScopedBeforeReplace sweepMeanwhile([&](const std::filesystem::path&) {
        removed = RemoveStaleSaveTemporariesIn(folder, os_files::ProcessId() + 1);
    });
    EXPECT_TRUE(WriteFileAtomically(folder / "tomeshel.dat", "new"));
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(ReadBytes(folder / "tomeshel.dat"), "new");
}

// A link named like a temporary is neither removed nor followed.
TEST_F(AtomicFileTest, ALinkNamedLikeATemporaryStays) {
    namespace fs = std::filesystem;
    WriteBytes(folder / "victim", "x");
    fs::create_symlink(folder / "victim", folder / "link.tmp-17-1");
    EXPECT_EQ(RemoveStaleSaveTemporariesIn(folder, 4242), 0);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"link.tmp-17-1", "victim"}));
    EXPECT_EQ(ReadBytes(folder / "victim"), "x");
}

// A start clears the folders the program saves into (the program folder, the data folder and
// each book folder) of what killed saves left.
TEST_F(AtomicFileTest, LeftoverTemporariesGoFromTheFoldersTheProgramSavesInto) {
    namespace fs = std::filesystem;
    const fs::path program = folder / "program";
    fs::create_directories(program / "data" / "B000000001");
    const std::vector<fs::path> leftovers = {program / "tomeshel.ini.tmp-1-0",
                                             program / "tomeshel.dat.tmp-1-1",
                                             program / "data" / "B000000001.comment.tmp-1-2",
                                             program / "data" / "B000000001" / "data.txt.tmp-1-3"};
    for (const fs::path& leftover : leftovers) WriteBytes(leftover, "x");
    WriteBytes(program / "data" / "B000000001" / "data.txt", "x");

    RemoveLeftoverTemporaries(TextFromPath(program));
    for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_TRUE(fs::exists(program / "data" / "B000000001" / "data.txt"));
}

// The cleaning follows no link from the data folder to another folder.
TEST_F(AtomicFileTest, LeftoverCleaningFollowsNoFolderLink) {
    namespace fs = std::filesystem;
    const fs::path outside = folder / "outside";
    const fs::path program = folder / "program";
    fs::create_directories(outside);
    fs::create_directories(program / "data");
    fs::create_directory_symlink(outside, program / "data" / "B000000002");
    WriteBytes(outside / "data.txt.tmp-1-4", "x");
    RemoveLeftoverTemporaries(TextFromPath(program));
    EXPECT_TRUE(fs::exists(outside / "data.txt.tmp-1-4"));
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
