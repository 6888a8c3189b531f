#include "platform/folder_time.h"

#include <fcntl.h>
#include <sys/stat.h>

std::optional<FolderTime> SystemFolderCreationTime(const std::filesystem::path& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) == 0) {
        if (info.stx_mask & STATX_BTIME) return FolderTime{info.stx_btime.tv_sec, true};
        return FolderTime{info.stx_mtime.tv_sec, false};
    }
    // Kernels without statx, and sandboxes whose system call filter refuses it (EPERM);
    // an entry that is really gone fails here too.
    struct stat old {};
    if (lstat(path.c_str(), &old) != 0) return std::nullopt;
    return FolderTime{old.st_mtim.tv_sec, false};
}
