#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/save_temporaries.h"

namespace {

// Bytes a write may still take before the injected fault; negative means no fault.
std::atomic<std::int64_t> writeFaultAfter{-1};
std::atomic<bool> flushFault{false};
std::atomic<unsigned> temporaryCounter{0};

// Opens a new file beside path that no one else uses; -1 on failure.
int CreateTemporaryBeside(const std::filesystem::path& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = SaveTemporaryBeside(path, static_cast<unsigned long>(getpid()),
                                        temporaryCounter.fetch_add(1))
                        .native();
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    std::int64_t allowance = writeFaultAfter.load();
    while (!bytes.empty()) {
        std::size_t chunk = bytes.size();
        if (allowance >= 0) {
            if (allowance == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(allowance));
        }
        const ssize_t written = write(fd, bytes.data(), chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (allowance >= 0) allowance -= written;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Puts the file's bytes on the disk; false when the disk could not take them.
bool FlushToDisk(int fd) {
    if (flushFault) {
        errno = EIO;
        return false;
    }
    return fsync(fd) == 0;
}

// The file a save replaces: path itself, or, when path is a symbolic link (or a chain of
// them), the file it finally points to, so that the link stays a link and its target gets the
// bytes. False for a loop of links.
bool FinalTarget(const std::filesystem::path& path, std::filesystem::path& target) {
    constexpr int kMaxLinks = 40;
    target = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) return false;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void SyncFolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& link, std::string_view bytes) {
    std::filesystem::path path;
    if (!FinalTarget(link, path)) return false;
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) return false;

    // A replaced file keeps its permissions.
    struct stat previous {};
    if (stat(path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
        fchmod(fd, previous.st_mode & 07777);
    }

    bool ok = WriteAll(fd, bytes) && FlushToDisk(fd);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

int RemoveStaleSaveTemporaries(const std::filesystem::path& folder) {
    return RemoveStaleSaveTemporariesIn(folder, static_cast<unsigned long>(getpid()));
}

ScopedWriteFault::ScopedWriteFault(std::size_t failAfterBytes) {
    writeFaultAfter.store(static_cast<std::int64_t>(failAfterBytes));
}

ScopedWriteFault::~ScopedWriteFault() { writeFaultAfter.store(-1); }

ScopedFlushFault::ScopedFlushFault() { flushFault = true; }

ScopedFlushFault::~ScopedFlushFault() { flushFault = false; }
