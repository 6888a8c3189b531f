#include "scan/content_scan.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "library/text.h"
#include "platform/folder_listing.h"
#include "platform/folder_time.h"

namespace {

constexpr std::size_t kIdLength = 10;

std::u16string DateOf(const std::filesystem::path& folder) {
    const std::optional<FolderTime> time = FolderCreationTime(folder);
    // A folder that vanished after the listing has no date to show.
    return time ? DownloadDateText(time->seconds) : std::u16string();
}

}  // namespace

bool IsBookFolderName(const std::u16string& name) {
    return name.size() >= kIdLength && name.compare(0, kIdLength, u"NoteDocume") != 0;
}

bool ListBookFolders(const std::u16string& contentFolder, BookRecords& books,
                     const std::function<bool()>& stopped) {
    // An empty folder text lists the root, as the separator alone names it.
    const std::filesystem::path folder = PathFromText(contentFolder + u"/");
    const std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
    if (!entries) return false;
    for (const FolderEntry& entry : *entries) {
        if (stopped && stopped()) break;
        if (!entry.folder) continue;
        const std::u16string name = TextFromPath(entry.name);
        if (!IsBookFolderName(name)) continue;
        BookRecord book;
        book.ID = name.substr(0, kIdLength);
        book.downloaddate = DateOf(folder / entry.name);
        books.push_back(std::move(book));
    }
    return true;
}

std::u16string FolderDate(const std::u16string& path) { return DateOf(PathFromText(path)); }

std::u16string DownloadDateText(std::int64_t utcSeconds) {
    constexpr std::int64_t kFirst = -62135596800;  // 0001-01-01 00:00:00
    constexpr std::int64_t kLast = 253402300799;   // 9999-12-31 23:59:59
    if (utcSeconds < kFirst || utcSeconds > kLast) return {};
    using namespace std::chrono;
    const sys_seconds moment{seconds{utcSeconds}};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{moment - day};
    char text[40];
    const int length = std::snprintf(
        text, sizeof text, "%d/%u/%u %d:%02d:%02d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()));
    return std::u16string(text, text + length);
}
