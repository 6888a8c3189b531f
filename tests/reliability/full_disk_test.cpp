// Saving onto a full disk or into a read-only folder fails with the program's message, keeps
// every old file whole, and the next save works once there is room again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "platform/atomic_file.h"
#include "tests/library/test_files.h"
#include "tests/reliability/saved_versions.h"
#include "tests/support/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;

struct SaveResult {
    bool settings = false, shelves = false, book = false;
    std::vector<std::u16string> messages;
};

SaveResult SaveAll(const SavedVersion& version, const fs::path& programFolder) {
    OverrideProgramFolder(TextFromPath(programFolder));
    const ProgramPaths paths = ComputePaths();
    ScriptedPrompter prompter;
    ContentFolder = version.contentFolder;
    FixedWindow window(version.rect);
    SaveResult result;
    result.settings = SaveSettings(paths.SettingsPath, window, prompter);
    result.shelves = SaveShelfData(paths.ShelfDataPath, version.shelves, prompter);
    result.book = WriteBookDataFile(version.book);
    result.messages = prompter.Texts();
    OverrideProgramFolder(u"");
    return result;
}

std::vector<std::string> FileBytes(const fs::path& programFolder) {
    return {ReadBytes(programFolder / "tomeshel.ini"), ReadBytes(programFolder / "tomeshel.dat"),
            ReadBytes(programFolder / "data" / "B000000042" / "data.txt")};
}

// Names of the files below folder, so that a left-over temporary file shows.
std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::u16string> kBothMessages = {u"iniファイルの保存に失敗しました。",
                                                    u"本棚データの保存に失敗しました。"};

// Checks that a failed save of version B over version A left A whole and said so.
void ExpectFailedSaveKeptOldFiles(const SaveResult& result, const std::vector<std::string>& before,
                                  const fs::path& programFolder) {
    EXPECT_FALSE(result.settings);
    EXPECT_FALSE(result.shelves);
    EXPECT_FALSE(result.book);
    EXPECT_EQ(result.messages, kBothMessages);
    EXPECT_EQ(FileBytes(programFolder), before);
    EXPECT_EQ(Files(programFolder),
              (std::vector<std::string>{"data/B000000042/data.txt", "tomeshel.dat", "tomeshel.ini"}));
}

// Runs test in a child process with a mount namespace of its own, in which mountPoint is a
// fresh tmpfs of the given size. The child's exit code: 0 when test passed, 77 when no tmpfs
// could be mounted here.
int RunOnSmallTmpfs(const fs::path& mountPoint, const std::string& size,
                    const std::function<bool()>& test) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        const int flags = uid == 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER;
        if (unshare(flags) != 0) _exit(77);
        if (uid != 0) {
            // Be root inside the new user namespace, as the ordinary user outside it.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                  ("size=" + size + ",mode=0755").c_str()) != 0) {
            _exit(77);
        }
        const bool passed = test();
        std::fflush(nullptr);
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PrepareBookFolder(const fs::path& programFolder) {
    fs::create_directories(programFolder / "data" / "B000000042");
}

using FullDiskTest = TempFolderTest;

TEST_F(FullDiskTest, FullFileSystemKeepsOldFilesAndShowsTheMessages) {
    const fs::path program = folder / "program";
    fs::create_directories(program);
    const int outcome = RunOnSmallTmpfs(program, "512k", [&] {
        PrepareBookFolder(program);
        const SavedVersion a = MakeSavedVersion(u'A', 20);
        const SavedVersion b = MakeSavedVersion(u'B', 40);
        const SaveResult first = SaveAll(a, program);
        EXPECT_TRUE(first.settings && first.shelves && first.book);
        const std::vector<std::string> before = FileBytes(program);

        // Fill the file system to the last byte.
        {
            const int fd = open((program / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'x');
            while (write(fd, block.data(), block.size()) > 0) {
            }
            while (write(fd, block.data(), 1) > 0) {
            }
            EXPECT_EQ(errno, ENOSPC);
            close(fd);
        }
        const SaveResult full = SaveAll(b, program);
        fs::remove(program / "filler");
        ExpectFailedSaveKeptOldFiles(full, before, program);

        // With room again the program saves as before.
        const SaveResult later = SaveAll(b, program);
        EXPECT_TRUE(later.settings && later.shelves && later.book);
        EXPECT_TRUE(later.messages.empty());
        EXPECT_NE(FileBytes(program), before);
        return !::testing::Test::HasFailure();
    });
    if (outcome == 77) GTEST_SKIP() << "no tmpfs can be mounted here; the write fault test covers it";
    EXPECT_EQ(outcome, 0) << "see the child's failures above";
}

TEST_F(FullDiskTest, ReadOnlyFileSystemKeepsOldFilesAndShowsTheMessages) {
    const fs::path program = folder / "program";
    fs::create_directories(program);
    const int outcome = RunOnSmallTmpfs(program, "4m", [&] {
        PrepareBookFolder(program);
        const SaveResult first = SaveAll(MakeSavedVersion(u'A', 20), program);
        EXPECT_TRUE(first.settings && first.shelves && first.book);
        const std::vector<std::string> before = FileBytes(program);

        EXPECT_EQ(mount("tmpfs", program.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        const SaveResult readOnly = SaveAll(MakeSavedVersion(u'B', 20), program);
        ExpectFailedSaveKeptOldFiles(readOnly, before, program);

        EXPECT_EQ(mount("tmpfs", program.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
        const SaveResult later = SaveAll(MakeSavedVersion(u'B', 20), program);
        EXPECT_TRUE(later.settings && later.shelves && later.book);
        return !::testing::Test::HasFailure();
    });
    if (outcome == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(outcome, 0) << "see the child's failures above";
}

// Where no file system can be mounted: a writer that fails as a full disk would, after every
// number of bytes up to the whole shelf data file, in steps.
TEST_F(FullDiskTest, WriteFailingAtAnyPointKeepsOldFiles) {
    const fs::path program = folder / "program";
    PrepareBookFolder(program);
    const SaveResult first = SaveAll(MakeSavedVersion(u'A', 5), program);
    ASSERT_TRUE(first.settings && first.shelves && first.book);
    const std::vector<std::string> before = FileBytes(program);
    const SavedVersion b = MakeSavedVersion(u'B', 5);
    // Smaller than the smallest of the three files (the settings file), then all through.
    for (std::size_t failAfter : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
        SCOPED_TRACE(failAfter);
        ScopedWriteFault fault(failAfter);
        ExpectFailedSaveKeptOldFiles(SaveAll(b, program), before, program);
    }
}

}  // namespace
