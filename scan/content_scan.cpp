/*
 * Lists the book folders directly inside a content folder, each as an ID cut from its name and a
 * creation date as text. Both ListBookFolders overloads run the same loop and differ only in the
 * record they append. Dates from an earlier listing are reused when its stamp still fits, which
 * saves asking each folder for its time. The new stamp goes back to the caller, to be kept with
 * the dates for the next listing.
 */
#include "scan/content_scan.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "library/text.h"
#include "platform/file_stamp.h"
#include "platform/folder_listing.h"
#include "platform/folder_time.h"

namespace {

constexpr std::size_t kIdLength = 10;

// Clears birthTime when the date is missing or is no birth time, and never sets it, so one flag
// shared by many folders stays true only if none of them cleared it.
std::u16string DateOf(const std::filesystem::path& folder, bool* birthTime = nullptr) {
    const std::optional<FolderTime> time = FolderCreationTime(folder);
    if (birthTime != nullptr && !(time && time->isBirthTime)) *birthTime = false;
    // A folder that vanished after the listing has no date to show.
    return time ? DownloadDateText(time->seconds) : std::u16string();
}

using DatesById = std::unordered_map<std::u16string_view, const std::u16string*>;

// The map borrows its keys and dates from known, which must stay alive and unchanged while the map
// is used.
DatesById LookupOf(const KnownFolderDates& known) {
    DatesById dates;
    dates.reserve(known.dates.size());
    for (const auto& [id, date] : known.dates) dates.emplace(id, &date);
    return dates;
}

}  // namespace

bool IsBookFolderName(const std::u16string& name) {
    // Only the first ten characters are compared, as many as an ID has: "NoteDocuments" is
    // refused, "Note123456" passes, and a name of nine characters is too short.
    return name.size() >= kIdLength && name.compare(0, kIdLength, u"NoteDocume") != 0;
}

namespace {

// Lists the book folders, giving each one's ID and date to take (see ListBookFolders).
bool ListEachBookFolder(const std::u16string& contentFolder,
                        const std::function<void(std::u16string&&, std::u16string&&)>& take,
                        const std::function<bool()>& stopped, FolderListingStamp* stamp,
                        const KnownFolderDates* known) {
    // An empty folder text lists the root, as the separator alone names it.
    const std::filesystem::path folder = PathFromText(contentFolder + u"/");
    // Taken before the listing: a change while it runs makes the next listing date anew.
    FolderListingStamp now;
    now.folderChange = FolderChangeTime(folder).value_or(0);
    // Starts true for the stamp comparison below; the loop may clear it later through DateOf.
    now.birthDates = true;
    const std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
    // On this failure nothing has been taken and the caller's stamp is untouched.
    if (!entries) return false;
    // When the stamps do not fit, the map stays empty and every book folder is dated from the
    // disk.
    const DatesById dates =
        known != nullptr && now.KeepsDatesOf(known->stamp) ? LookupOf(*known) : DatesById();
    for (const FolderEntry& entry : *entries) {
        // A stop is not a failure: what was taken stays, the stamp is still written and the result
        // is true.
        if (stopped && stopped()) break;
        if (!entry.folder) continue;
        const std::u16string name = TextFromPath(entry.name);
        if (!IsBookFolderName(name)) continue;
        std::u16string id = name.substr(0, kIdLength);
        // A folder that the known dates lack is dated from the disk, even when the others are
        // reused.
        const auto dated = dates.find(id);
        std::u16string date =
            dated != dates.end() ? *dated->second : DateOf(folder / entry.name, &now.birthDates);
        take(std::move(id), std::move(date));
    }
    if (stamp != nullptr) *stamp = now;
    return true;
}

}  // namespace

bool ListBookFolders(const std::u16string& contentFolder, ListedFolders& folders,
                     const std::function<bool()>& stopped, FolderListingStamp* stamp,
                     const KnownFolderDates* known) {
    return ListEachBookFolder(
        contentFolder,
        [&folders](std::u16string&& id, std::u16string&& date) {
            folders.push_back({std::move(id), std::move(date)});
        },
        stopped, stamp, known);
}

bool ListBookFolders(const std::u16string& contentFolder, BookRecords& books,
                     const std::function<bool()>& stopped, FolderListingStamp* stamp,
                     const KnownFolderDates* known) {
    return ListEachBookFolder(
        contentFolder,
        [&books](std::u16string&& id, std::u16string&& date) {
            BookRecord& book = books.emplace_back();
            book.ID = std::move(id);
            book.downloaddate = std::move(date);
        },
        stopped, stamp, known);
}

std::u16string FolderDate(const std::u16string& path) { return DateOf(PathFromText(path)); }

std::u16string DownloadDateText(std::int64_t utcSeconds) {
    constexpr std::int64_t kFirst = -62135596800;  // 0001-01-01 00:00:00
    constexpr std::int64_t kLast = 253402300799;   // 9999-12-31 23:59:59
    // Keeps the year within 1 to 9999; a moment outside gives an empty text.
    if (utcSeconds < kFirst || utcSeconds > kLast) return {};
    using namespace std::chrono;
    const sys_seconds moment{seconds{utcSeconds}};
    // Rounds down, not towards zero, so times before 1970 fall on the right day: -1 gives day -1
    // and 23:59:59, that is 1969/12/31.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{moment - day};
    char text[40];
    // Only minutes and seconds are padded, and the time stays in UTC: 0 gives "1970/1/1 0:00:00".
    // The longest text has 19 characters, well within the buffer.
    const int length = std::snprintf(
        text, sizeof text, "%d/%u/%u %d:%02d:%02d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()));
    return std::u16string(text, text + length);
}
