#include "platform/folder_time.h"

#include <windows.h>

#include "system_path.h"

std::optional<FolderTime> SystemFolderCreationTime(const std::filesystem::path& path) {
    // The attributes of the entry itself: a link or junction is not followed.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // 100-nanosecond steps since 1601-01-01.
    const std::int64_t steps =
        (static_cast<std::int64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
        data.ftCreationTime.dwLowDateTime;
    constexpr std::int64_t kStepsPerSecond = 10'000'000;
    constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    return FolderTime{steps / kStepsPerSecond - kSecondsFrom1601To1970, true};
}
