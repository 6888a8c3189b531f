// A content folder and a program folder deeper than Windows's 260 characters, as a OneDrive
// tree with Japanese folder names makes them: scanning, saving, reading a data file and a
// cover, and the restart's removal all reach the disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "fetch/fetched_data_removal.h"
#include "library/leftover_temporaries.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/folder_tree.h"
#include "platform/image_library.h"
#include "platform/long_path.h"
#include "platform/shell_actions.h"
#include "scan/content_scan.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/unique_temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What the test itself does on the disk goes through the long form, so that only the
// program's own calls can fail.
std::wstring Long(const fs::path& path) { return LongPathForm(path.native()); }

// Makes one level; the parent must exist. CreateDirectoryW also fails on a folder that is already
// there, so a leftover counts as a failure here.
bool MakeFolder(const fs::path& folder) {
    return CreateDirectoryW(Long(folder).c_str(), nullptr) != 0;
}

// False stands for any failure to read the attributes, not just for a missing path.
bool Exists(const fs::path& path) {
    return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// name in a folder of 4 x 80 characters in top below base, made one level at a time.
fs::path MakeDeepFolder(const fs::path& base, const std::wstring& top, const std::wstring& name) {
    fs::path folder = base / top;
    if (!MakeFolder(folder)) return {};
    for (int level = 0; level < 4; ++level) {
        // Six characters, one digit and 73 x's make 80, below the 255 that NTFS allows one name,
        // so it is the whole path that is too long: four levels with their separators add 324
        // characters.
        folder /= L"本棚フォルダ" + std::to_wstring(level) + std::wstring(73, L'x');
        if (!MakeFolder(folder)) return {};
    }
    folder /= name;
    // A failure at any level comes back as an empty path, which SetUp turns into a failed test.
    return MakeFolder(folder) ? folder : fs::path();
}

// The desktop's removal of a folder tree, without the desktop.
class RemovingShell : public ShellActions {
public:
    OpenFileResult OpenFile(const fs::path&) override { return OpenFileResult::NotStarted; }
    bool OpenUrl(const std::u16string&) override { return false; }
    // The one action that does real work: the removal test hands this shell to DeleteFetchedData
    // and then looks on the disk. The others answer as if nothing had been opened or chosen.
    bool DeleteFolderTree(const fs::path& path) override { return RemoveFolderTree(path); }
    std::u16string BrowseForFolder(const std::u16string&, const std::u16string&) override {
        return {};
    }
    fs::path ChooseSaveFile(const std::u16string&, const std::u16string&) override { return {}; }
};

// Builds both deep trees under one temporary base and points the program at the second, so that
// the tests can call the program's functions with no path setup of their own.
class LongPathsTest : public testing::Test {
protected:
    void SetUp() override {
        base_ = MakeUniqueTempFolder("tomeshel-long-");
        content_ = MakeDeepFolder(base_, L"OneDrive", L"My Kindle Content");
        program_ = MakeDeepFolder(base_, L"Desktop", L"とめしぇる");
        ASSERT_FALSE(content_.empty());
        ASSERT_FALSE(program_.empty());
        // Guards the premise: if the trees came out short, the tests would pass without trying
        // long paths.
        ASSERT_GT(content_.native().size(), 300u);
        ASSERT_GT(program_.native().size(), 300u);
        ASSERT_TRUE(MakeFolder(program_ / L"data"));
        ASSERT_TRUE(MakeFolder(program_ / L"thumb"));
        OverrideProgramFolder(TextFromPath(program_));
    }
    void TearDown() override {
        ReleaseCoverCache();
        OverrideProgramFolder(u"");
        // The tree below base_ passes the limit even where base_ does not, hence the long form at
        // the root.
        RemoveFolderTree(fs::path(Long(base_)));
    }

    static BookRecord Book(const std::u16string& id) {
        BookRecord book;
        book.ID = id;
        book.title = u"長い道のりの本 " + id;
        book.author = u"著者";
        book.number = 3;
        return book;
    }

    fs::path base_;
    fs::path content_;
    fs::path program_;
};

TEST_F(LongPathsTest, ScanListsTheBooksOfADeepContentFolder) {
    // The folder names carry the _EBOK ending, and the scan is expected to give the IDs without
    // it.
    ASSERT_TRUE(MakeFolder(content_ / L"B00LONG001_EBOK"));
    ASSERT_TRUE(MakeFolder(content_ / L"B00LONG002_EBOK"));

    BookRecords books;
    ASSERT_TRUE(ListBookFolders(TextFromPath(content_), books));

    ASSERT_EQ(books.size(), 2u);
    for (const BookRecord& book : books) {
        EXPECT_TRUE(book.ID == u"B00LONG001" || book.ID == u"B00LONG002");
        EXPECT_FALSE(book.downloaddate.empty()) << "the folder's date was read";
    }
}

TEST_F(LongPathsTest, SavesAndReadsDataFilesInADeepProgramFolder) {
    const std::u16string id = u"B00LONG001";
    CreateBookFolder(id);
    ASSERT_TRUE(WriteBookDataFile(Book(id)));
    // The changed title tells the second save from the first when the file is read back; the
    // number stays 3 and must come through as well.
    BookRecord changed = Book(id);
    changed.title = u"二度目の保存";
    ASSERT_TRUE(WriteBookDataFile(changed)) << "the second save replaces the first";

    // Just the ID is filled in, so the title and the number checked below can come from the disk
    // alone.
    BookRecord read;
    read.ID = id;
    ASSERT_TRUE(ReadBookDataFileIfPresent(read));
    EXPECT_EQ(read.title, u"二度目の保存");
    EXPECT_EQ(read.number, 3);
    EXPECT_TRUE(BookDataFileStamp(id).Known());

    const fs::path settings = PathFromText(ProgramFolder() + u"tomeshel.ini");
    EXPECT_TRUE(WriteFileAtomically(settings, "a"));
    // The second write meets the file made by the first, so replacing is tried as well as
    // creating.
    EXPECT_TRUE(WriteFileAtomically(settings, "b"));
    EXPECT_EQ(RemoveStaleSaveTemporaries(PathFromText(ProgramFolder())), 0);
}

TEST_F(LongPathsTest, ReadsACoverInADeepProgramFolder) {
    const std::u16string id = u"B00LONG001";
    // Width and height differ, so a swap of the two would be noticed.
    ASSERT_TRUE(WriteFileAtomically(PathFromText(CoverFilePath(id)), JpegBytes(30, 40)));

    EXPECT_TRUE(CoverFileExists(id));
    const ImageHandle cover = DecodeCoverFile(id, u"", u"");
    ASSERT_NE(cover, 0u);
    EXPECT_EQ(GetImageInfo(cover).width, 30);
    EXPECT_EQ(GetImageInfo(cover).height, 40);
    FreeImage(cover);
}

TEST_F(LongPathsTest, TheRestartRemovesBookFoldersInADeepProgramFolder) {
    for (const std::u16string id : {u"B00LONG001", u"B00LONG002"}) {
        CreateBookFolder(id);
        ASSERT_TRUE(WriteBookDataFile(Book(id)));
    }
    RemovingShell shell;

    const FetchedDataRemoval removal = DeleteFetchedData(shell);

    EXPECT_TRUE(removal.listed);
    EXPECT_TRUE(removal.kept.empty());
    // Looks on the disk itself instead of relying on what the removal reports.
    EXPECT_FALSE(Exists(program_ / L"data" / L"B00LONG001"));
    EXPECT_FALSE(Exists(program_ / L"data" / L"B00LONG002"));
}

// Temporaries that a killed run left in a deep program folder, its data folder and a book
// folder are swept at the next start.
TEST_F(LongPathsTest, LeftoverTemporariesInADeepProgramFolderAreSwept) {
    CreateBookFolder(u"B00LONG001");
    const fs::path leftovers[] = {
        program_ / L"tomeshel.ini.tmp-1-1",
        program_ / L"data" / L"B00LONG001.txt.tmp-1-2",
        program_ / L"data" / L"B00LONG001" / L"B00LONG001.txt.tmp-1-3",
    };
    for (const fs::path& leftover : leftovers) {
        const HANDLE file = CreateFileW(Long(leftover).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Opened with share mode 0, the file could not be deleted while this handle stayed open,
        // so it is closed before the sweep.
        CloseHandle(file);
    }

    RemoveLeftoverTemporaries(ProgramFolder());

    for (const fs::path& leftover : leftovers) EXPECT_FALSE(Exists(leftover)) << leftover;
}

}  // namespace
