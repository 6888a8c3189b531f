#include "platform/os_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace os_files {

FileHandle CreateNewFile(const std::filesystem::path& path, bool& exists) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    return fd >= 0 ? fd : kNoFile;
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

std::FILE* OpenStreamForReading(const char* utf8Path) { return std::fopen(utf8Path, "rbe"); }

int OpenDescriptorForReading(const char* utf8Path) {
    return ::open(utf8Path, O_RDONLY | O_CLOEXEC);
}

void CloseDescriptor(int descriptor) { ::close(descriptor); }

}  // namespace os_files
