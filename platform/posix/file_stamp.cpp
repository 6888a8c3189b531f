/*
 * Turns the times stat reports into a single nanosecond count, with nothing returned when the call
 * fails or the entry is of the wrong kind.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

std::optional<std::int64_t> FolderChangeTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    // The seconds are widened before the multiplication, so a 32-bit time_t cannot overflow it: 2
    // s and 5 ns give 2,000,000,005.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosecondsPerSecond +
           info.st_mtim.tv_nsec;
}

std::optional<FileStamp> FileStampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return FileStamp{static_cast<std::int64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosecondsPerSecond +
                         info.st_mtim.tv_nsec};
}
