#include "scan/content_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>

#include "library/text.h"
#include "platform/folder_time.h"
#include "tests/support/scoped_environment.h"

namespace {

class ContentScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tomeshel-scan-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path Make(const std::u16string& name) {
        const auto path = PathFromText(TextFromPath(folder) + u"/" + name);
        std::filesystem::create_directory(path);
        return path;
    }

    std::filesystem::path folder;
};

std::vector<std::u16string> SortedIds(const BookRecords& books) {
    std::vector<std::u16string> ids;
    for (const auto& book : books) ids.push_back(book.ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::u16string DateOf(const BookRecords& books, const std::u16string& id) {
    for (const BookRecord& book : books)
        if (book.ID == id) return book.downloaddate;
    return u"(not listed)";
}

// The system's times, told as a file system with birth times tells them, and as one without.
std::optional<FolderTime> WithBirthTimes(const std::filesystem::path& path) {
    std::optional<FolderTime> time = SystemFolderCreationTime(path);
    if (time) time->isBirthTime = true;
    return time;
}

std::optional<FolderTime> WithoutBirthTimes(const std::filesystem::path& path) {
    std::optional<FolderTime> time = SystemFolderCreationTime(path);
    if (time) time->isBirthTime = false;
    return time;
}

class ScopedFolderTimeLookup {
public:
    explicit ScopedFolderTimeLookup(FolderTimeLookup lookup) {
        SetFolderTimeLookupForTesting(lookup);
    }
    ~ScopedFolderTimeLookup() { SetFolderTimeLookupForTesting(nullptr); }
    ScopedFolderTimeLookup(const ScopedFolderTimeLookup&) = delete;
    ScopedFolderTimeLookup& operator=(const ScopedFolderTimeLookup&) = delete;
};

// While the content folder is as it was, a listing takes the dates an earlier one found
// instead of asking each book folder, as long as those dates are birth times; once the folder
// changed, or where the file system keeps no birth times (a date is then the folder's last
// change, which changes with what it holds), each folder is asked again.
TEST_F(ContentScanTest, DatesOfAnEarlierListingAreKeptOnlyWhileTheFolderIsUnchanged) {
    Make(u"B000000001_EBOK");
    Make(u"B000000002_EBOK");
    const struct {
        const char* name;
        FolderTimeLookup lookup;
        bool birthDates;
    } systems[] = {{"birth times", WithBirthTimes, true},
                   {"no birth times", WithoutBirthTimes, false}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        const ScopedFolderTimeLookup times(system.lookup);
        BookRecords first;
        FolderListingStamp stamp;
        ASSERT_TRUE(ListBookFolders(TextFromPath(folder), first, {}, &stamp));
        EXPECT_EQ(stamp.birthDates, system.birthDates);
        const std::u16string kept = u"1999/1/1 0:00:00";
        const KnownFolderDates known{stamp, {{u"B000000001", kept}}};

        BookRecords again;
        FolderListingStamp againStamp;
        ASSERT_TRUE(ListBookFolders(TextFromPath(folder), again, {}, &againStamp, &known));
        EXPECT_EQ(againStamp, stamp);
        EXPECT_EQ(DateOf(again, u"B000000001"),
                  system.birthDates ? kept : DateOf(first, u"B000000001"));
        EXPECT_EQ(DateOf(again, u"B000000002"), DateOf(first, u"B000000002"));

        // Dates found when the folder's time was another (a folder made, removed or renamed
        // since changes it) are looked up again.
        KnownFolderDates older = known;
        older.stamp.folderChange -= 1;
        again.clear();
        ASSERT_TRUE(ListBookFolders(TextFromPath(folder), again, {}, &againStamp, &older));
        EXPECT_EQ(DateOf(again, u"B000000001"), DateOf(first, u"B000000001"));
        // And so are dates that were last change times, not birth times, when they were found.
        KnownFolderDates changing = known;
        changing.stamp.birthDates = false;
        again.clear();
        ASSERT_TRUE(ListBookFolders(TextFromPath(folder), again, {}, &againStamp, &changing));
        EXPECT_EQ(DateOf(again, u"B000000001"), DateOf(first, u"B000000001"));
    }
}

TEST_F(ContentScanTest, TakesFoldersOfTenOrMoreUnitsExceptNoteDocuments) {
    for (const std::u16string name :
         {u"B000000001", u"B000000002_EBOK", u"B000000004_a", u"B000000004_b", u"123456789",
          u"NoteDocume", u"NoteDocuments", u"あいうえおかきくけこさ", u"😀😀😀😀😀x", u"😀😀😀😀x"}) {
        Make(name);
    }
    std::ofstream(folder / "B000000003_EBOK.azw") << "a file, not a book";
    std::ofstream(folder / "B000000005") << "a file";

    BookRecords books;
    ASSERT_TRUE(ListBookFolders(TextFromPath(folder), books));
    EXPECT_EQ(SortedIds(books),
              (std::vector<std::u16string>{u"B000000001", u"B000000002", u"B000000004",
                                           u"B000000004", u"あいうえおかきくけこ", u"😀😀😀😀😀"}));
    for (const auto& book : books) {
        EXPECT_FALSE(book.downloaddate.empty());
        EXPECT_TRUE(book.title.empty() && book.getted == 0 && book.number == 1);
    }
}

// Only the exact name is passed over. Each spelling has a content folder of its own, as a
// Windows folder cannot hold two names that differ only in case.
TEST_F(ContentScanTest, OtherSpellingsOfNoteDocumentsAreBooks) {
    const struct {
        std::u16string name;
        std::vector<std::u16string> ids;
    } cases[] = {
        {u"NoteDocuments", {}},
        {u"notedocuments", {u"notedocume"}},
        {u"NOTEDOCUMEnts", {u"NOTEDOCUME"}},
    };
    for (const auto& c : cases) {
        const std::filesystem::path content = folder / std::to_string(&c - cases);
        std::filesystem::create_directories(content / PathFromText(c.name));
        BookRecords books;
        ASSERT_TRUE(ListBookFolders(TextFromPath(content), books));
        EXPECT_EQ(SortedIds(books), c.ids) << std::string(c.name.begin(), c.name.end());
    }
}

TEST_F(ContentScanTest, AppendsInListingOrderAndFolderDatesMatch) {
    Make(u"B000000001_EBOK");
    Make(u"B000000002_EBOK");
    BookRecords books{BookRecord{}};
    ASSERT_TRUE(ListBookFolders(TextFromPath(folder) + u"/", books));
    ASSERT_EQ(books.size(), 3u);
    EXPECT_TRUE(books.front().ID.empty());

    std::vector<std::u16string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        listed.push_back(TextFromPath(entry.path().filename()).substr(0, 10));
    }
    auto book = std::next(books.begin());
    for (const std::u16string& id : listed) {
        EXPECT_EQ(book->ID, id);
        EXPECT_EQ(book->downloaddate, FolderDate(TextFromPath(folder) + u"/" + id + u"_EBOK"));
        ++book;
    }
}

TEST_F(ContentScanTest, UnlistableFolderGivesFalseAndNoBooks) {
    std::ofstream(folder / "plain-file") << "x";
    for (const char* name : {"missing", "plain-file"}) {
        BookRecords books;
        EXPECT_FALSE(ListBookFolders(TextFromPath(folder / name), books)) << name;
        EXPECT_TRUE(books.empty());
    }
}

TEST(DownloadDateText, FormatsUtcWithoutPaddingDateAndHour) {
    const std::pair<std::int64_t, std::u16string> cases[] = {
        {1594886709, u"2020/7/16 8:05:09"},
        {0, u"1970/1/1 0:00:00"},
        {1609459199, u"2020/12/31 23:59:59"},
        {1709208000, u"2024/2/29 12:00:00"},
        {-1, u"1969/12/31 23:59:59"},
        {253402300799, u"9999/12/31 23:59:59"},
        {253402300800, u""},
        {-62135596801, u""},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(DownloadDateText(seconds), text);
}

TEST_F(ContentScanTest, FolderDateIsTheCreationTimeInUtcWhateverTheTimeZone) {
    // Japan's time zone while the test runs, the process's own again after it.
    struct JapanTime {
        std::optional<ScopedEnvironment> zone;
        JapanTime() {
            zone.emplace("TZ", "JST-9");
            tzset();
        }
        ~JapanTime() {
            zone.reset();
            tzset();
        }
    } japan;
    const auto before = std::chrono::system_clock::now();
    const auto book = Make(u"B000000001_EBOK");
    const auto after = std::chrono::system_clock::now();
    // 2020-07-16 08:05:09 UTC as the last change: the date where no birth time is kept.
    // (Windows keeps one, and its C library cannot set a folder's time: no matter there.)
    using namespace std::chrono;
    std::error_code unset;
    std::filesystem::last_write_time(book, file_clock::from_sys(sys_seconds(seconds(1594886709))),
                                     unset);

    const auto time = FolderCreationTime(book);
    ASSERT_TRUE(time);
    const std::u16string date = FolderDate(TextFromPath(book));
    if (time->isBirthTime) {
        const auto toSeconds = [](auto t) {
            return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
        };
        EXPECT_GE(time->seconds, toSeconds(before) - 1);
        EXPECT_LE(time->seconds, toSeconds(after) + 1);
        EXPECT_EQ(date, DownloadDateText(time->seconds));
    } else {
        EXPECT_EQ(date, u"2020/7/16 8:05:09");
    }
}

TEST_F(ContentScanTest, VanishedFolderHasAnEmptyDate) {
    EXPECT_EQ(FolderDate(TextFromPath(folder / "B000000001_EBOK")), u"");
}

}  // namespace
