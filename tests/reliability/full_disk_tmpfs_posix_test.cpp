// Saving onto a full disk or into a read-only folder (a small tmpfs in a mount namespace of
// the test's own) fails with the program's message, keeps every old file whole, and the next
// save works once there is room again.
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

#include "tests/reliability/full_disk_fixture.h"

namespace {

using namespace full_disk;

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

}  // namespace
