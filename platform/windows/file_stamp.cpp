#include "platform/file_stamp.h"

#include <windows.h>

#include "system_path.h"

namespace {

std::int64_t Join(DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// A file time (100-nanosecond steps since 1601-01-01) in nanoseconds since 1970-01-01.
std::int64_t Nanoseconds(const FILETIME& time) {
    constexpr std::int64_t kStepsFrom1601To1970 = 116'444'736'000'000'000;
    return (Join(time.dwHighDateTime, time.dwLowDateTime) - kStepsFrom1601To1970) * 100;
}

// The stamp of the file a link at path leads to, through a handle on it.
std::optional<FileStamp> StampThroughHandle(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return FileStamp{Join(info.nFileSizeHigh, info.nFileSizeLow),
                     Nanoseconds(info.ftLastWriteTime)};
}

}  // namespace

std::optional<FileStamp> FileStampOf(const std::filesystem::path& path) {
    // The attributes by name, without opening the file (the start-up check looks at every
    // data file); a reparse point's are its own, so it is looked at through a handle.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return StampThroughHandle(path);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return FileStamp{Join(data.nFileSizeHigh, data.nFileSizeLow),
                     Nanoseconds(data.ftLastWriteTime)};
}

std::optional<std::int64_t> FolderChangeTime(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return Nanoseconds(data.ftLastWriteTime);
}
