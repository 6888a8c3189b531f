#include "platform/os_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace os_files {

namespace {

std::atomic<ClaimRaceHook> claimRaceHook{nullptr};

void RunClaimRaceHook(const std::filesystem::path& path) {
    if (const ClaimRaceHook hook = claimRaceHook.load()) hook(path);
}

// True when descriptor is the file that path names now (not one removed and made again).
bool IsFileAt(int descriptor, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

FileHandle CreateNewFile(const std::filesystem::path& path, bool& exists) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0) return kNoFile;
    RunClaimRaceHook(path);
    // A sweep may have locked and removed the new file before the lock here: the name is then
    // taken as used, and the caller tries another. A file system without locks (some network
    // and FUSE mounts) still saves, unclaimed: its sweep cannot lock, so it removes nothing.
    const bool heldElsewhere = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (heldElsewhere || !IsFileAt(fd, path)) {
        ::close(fd);
        exists = true;
        return kNoFile;
    }
    return fd;
}

FileHandle KeepClaim(FileHandle file) {
    // The lock belongs to the open file, which a duplicate keeps open.
    const int claim = ::fcntl(static_cast<int>(file), F_DUPFD_CLOEXEC, 0);
    return claim >= 0 ? claim : kNoFile;
}

void ReleaseClaim(FileHandle claim) {
    if (claim != kNoFile) ::close(static_cast<int>(claim));
}

bool RemoveUnclaimed(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    RunClaimRaceHook(path);
    struct stat info {};
    // Locked, the file goes only while it is still the one opened here.
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && IsFileAt(fd, path) &&
                         ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

void SetClaimRaceHookForTesting(ClaimRaceHook hook) { claimRaceHook.store(hook); }

bool RemoveEntry(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

std::int64_t WriteSome(FileHandle file, const char* data, std::size_t size) {
    for (;;) {
        const ssize_t written = ::write(static_cast<int>(file), data, size);
        if (written >= 0 || errno != EINTR) return written;
    }
}

bool FlushToDisk(FileHandle file) { return ::fsync(static_cast<int>(file)) == 0; }

bool CloseFile(FileHandle file) { return ::close(static_cast<int>(file)) == 0; }

void CopyAccessRights(FileHandle file, const std::filesystem::path& from) {
    struct stat previous {};
    if (::stat(from.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
        ::fchmod(static_cast<int>(file), previous.st_mode & 07777);
    }
}

bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void SyncFolderOf(const std::filesystem::path& path) {
    // A folder that cannot be synced is no reason to fail the save.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool IsLink(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool ReadLink(const std::filesystem::path& path, std::filesystem::path& target) {
    std::error_code error;
    target = std::filesystem::read_symlink(path, error);
    return !error;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

int OpenSharedForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

std::FILE* OpenStreamForReading(const char* utf8Path) { return std::fopen(utf8Path, "rbe"); }

int OpenDescriptorForReading(const char* utf8Path) { return OpenSharedForReading(utf8Path); }

void CloseDescriptor(int descriptor) { ::close(descriptor); }

}  // namespace os_files
