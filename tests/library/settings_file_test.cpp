/*
 * Checks that the window rectangle, the content folder and the series view survive in the ini
 * file, and how odd or unreadable files are treated. SaveSettings takes the rectangle from a
 * FakeWindow and LoadSettings hands one back to it, so no real window is needed. The content
 * folder travels through the global ContentFolder, which the tests set before a save and change
 * before a load to prove that the value came from the file. Failed saves are seen through the
 * scripted prompter.
 */
#include "library/settings_file.h"

#include <gtest/gtest.h>

#include "library/paths.h"
#include "platform/atomic_file.h"
#include "tests/library/test_files.h"
#include "tests/support/scripted_prompter.h"

// Found by argument lookup, so beside WindowRect.
static bool operator==(const WindowRect& a, const WindowRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// GoogleTest prints a rectangle with this when a comparison fails, for example as 10,-8 1024x768.
static std::ostream& operator<<(std::ostream& out, const WindowRect& r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

// Keeps what a save reads (current) apart from what a load sets (placed), so a round trip can
// compare the two.
class FakeWindow : public WindowPlacement {
public:
    WindowRect CurrentRect() const override { return current; }
    void PlaceAndShow(const WindowRect& rect) override {
        placed = rect;
        ++placements;
    }
    WindowRect current;
    // No test expects these values, so a load that places nothing cannot pass by chance.
    WindowRect placed{-1, -1, -1, -1};
    int placements = 0;
};

// ContentFolder is global and outlives a test, so it gets a known value before each test and is
// cleared afterwards.
class SettingsFileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        path = Text("tomeshel.ini");
        ContentFolder = u"default folder";
    }
    void TearDown() override {
        ContentFolder.clear();
        TempFolderTest::TearDown();
    }
    std::u16string path;
    FakeWindow window;
    ScriptedPrompter prompter;
};

TEST_F(SettingsFileTest, WritesFiveUtf16LeLines) {
    // The negative y is written as it is; the limits are applied on loading.
    window.current = {10, -8, 1024, 768};
    ContentFolder = u"/home/読書/My Kindle Content";
    ASSERT_TRUE(SaveSettings(path, window, prompter));
    EXPECT_EQ(ReadBytes(folder / "tomeshel.ini"),
              Utf16Le(u"x = 10\r\ny = -8\r\nwidth = 1024\r\nheight = 768\r\n"
                      u"content-path = /home/読書/My Kindle Content\r\n"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SettingsFileTest, MissingFilePlacesTheDefaultWindowAndKeepsTheFolder) {
    LoadSettings(path, window);
    EXPECT_EQ(window.placed, (WindowRect{0, 0, 800, 600}));
    EXPECT_EQ(window.placements, 1);
    EXPECT_EQ(ContentFolder, u"default folder");
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileReadsAsMissing) {
    // Something exists under the name but cannot be read as a file, so the defaults apply.
    std::filesystem::create_directory(folder / "tomeshel.ini");
    LoadSettings(path, window);
    EXPECT_EQ(window.placed, (WindowRect{0, 0, 800, 600}));
    EXPECT_EQ(ContentFolder, u"default folder");
}

TEST_F(SettingsFileTest, ReadsKeysExactlyAndClampsTheRectangle) {
    const struct {
        // Numbers are read from their leading digits: 1200px gives 1200, while abc gives 0, which
        // the lower limit turns into 64 and not into the default 600. Keys are matched with their
        // case, so X = 9 is ignored, and of x = 7 and x = 8 the later line wins. Blanks around key
        // and value do not count, and a bare LF or the end of the file also ends a line.
        std::u16string file;
        WindowRect rect;
        // An empty value replaces the folder, whereas an absent key leaves it alone. The line is
        // split at its first equals sign, so the value itself may contain more of them.
        std::u16string contentFolder;
    } cases[] = {
        {u"x = -20\r\ny = -1\r\nwidth = 100\r\nheight = 10\r\n",
         {0, 0, 256, 64},
         u"default folder"},
        {u"x = 5\r\ny = 6\r\nwidth = 1200px\r\nheight = abc\r\n",
         {5, 6, 1200, 64},
         u"default folder"},
        {u"  x\t=  7 \r\nfoo = 1\r\nno equals sign\r\n\r\nX = 9\r\nx = 8\r\nwidth=300\n",
         {8, 0, 300, 600},
         u"default folder"},
        {u"content-path =\r\n", {0, 0, 800, 600}, u""},
        {u"content-path = C:\\a=b = c \t\r\n", {0, 0, 800, 600}, u"C:\\a=b = c"},
        {u"\uFEFFx = 30\r\ny = 40\r\n", {30, 40, 800, 600}, u"default folder"},
        {u"width = 99999", {0, 0, 99999, 600}, u"default folder"},
    };
    for (const auto& c : cases) {
        // A load without a content-path line leaves the global untouched, so the previous row's
        // folder would otherwise show up here.
        ContentFolder = u"default folder";
        WriteBytes(folder / "tomeshel.ini", Utf16Le(c.file));
        LoadSettings(path, window);
        EXPECT_EQ(window.placed, c.rect) << "file of " << c.file.size() << " units";
        EXPECT_EQ(ContentFolder, c.contentFolder);
    }
}

TEST_F(SettingsFileTest, SaveThenLoadKeepsEverythingButOuterBlanks) {
    window.current = {300, 200, 900, 700};
    ContentFolder = u"  /mnt/本=棚/My Kindle Content\t";
    ASSERT_TRUE(SaveSettings(path, window, prompter));
    ContentFolder = u"default folder";
    LoadSettings(path, window);
    EXPECT_EQ(window.placed, window.current);
    EXPECT_EQ(ContentFolder, u"/mnt/本=棚/My Kindle Content");
}

TEST_F(SettingsFileTest, LineBreaksInTheFolderStayOnItsLine) {
    window.current = {300, 200, 900, 700};
    // Each line break becomes one space. Written as it stands, the middle part would be a line of
    // its own and set x to 5000 instead of 300.
    ContentFolder = u"/mnt/a\nx = 5000\r\nb";
    ASSERT_TRUE(SaveSettings(path, window, prompter));
    ContentFolder = u"default folder";
    LoadSettings(path, window);
    EXPECT_EQ(window.placed, window.current);
    EXPECT_EQ(ContentFolder, u"/mnt/a x = 5000 b");
}

TEST_F(SettingsFileTest, UnwritableFileIsReportedAndTheOldOneKept) {
    WriteBytes(folder / "tomeshel.ini", "old");
    {
        // The fault ends with this block, so the save further down fails because of its path
        // alone.
        ScopedWriteFault diskFull(6);
        EXPECT_FALSE(SaveSettings(path, window, prompter));
    }
    EXPECT_EQ(ReadBytes(folder / "tomeshel.ini"), "old");

    WriteBytes(folder / "plain-file", "x");
    // The parent is a plain file, so no file can be created below it.
    EXPECT_FALSE(SaveSettings(Text("plain-file/tomeshel.ini"), window, prompter));

    // One message for each of the two failed saves.
    ASSERT_EQ(prompter.shown.size(), 2u);
    for (const auto& shown : prompter.shown) {
        EXPECT_EQ(shown.text, u"iniファイルの保存に失敗しました。");
        EXPECT_EQ(shown.icon, PromptIcon::Warning);
        EXPECT_EQ(shown.buttons, PromptButtons::Ok);
    }
}

}  // namespace

// The series view is kept as a sixth line only when on; the file with the list as it always
// was stays the five lines, and a sixth line never disturbs the five keys before it.
TEST_F(SettingsFileTest, SeriesViewIsASixthLineOnlyWhenOn) {
    window.current = {1, 2, 300, 400};
    ContentFolder = u"C:/k";
    const std::u16string five =
        u"x = 1\r\ny = 2\r\nwidth = 300\r\nheight = 400\r\ncontent-path = C:/k\r\n";
    ASSERT_TRUE(SaveSettings(path, window, prompter, ListViewChoice{false}));
    EXPECT_EQ(ReadBytes(folder / "tomeshel.ini"), Utf16Le(five));
    ASSERT_TRUE(SaveSettings(path, window, prompter, ListViewChoice{true}));
    EXPECT_EQ(ReadBytes(folder / "tomeshel.ini"), Utf16Le(five + u"series-view = 1\r\n"));

    // Emptied so that the folder checked below must come from the file.
    ContentFolder.clear();
    ListViewChoice read;
    LoadSettings(path, window, &read);
    EXPECT_TRUE(read.seriesView);
    EXPECT_EQ(window.placed, (WindowRect{1, 2, 300, 400}));
    EXPECT_EQ(ContentFolder, u"C:/k");

    const struct {
        // Only the value 1 switches the view on, the key is matched with its case, and the last of
        // several lines wins.
        const char16_t* line;
        bool on;
    } cases[] = {{u"series-view = 0\r\n", false},
                 {u"series-view = 2\r\n", false},
                 {u"series-view =\r\n", false},
                 {u"Series-View = 1\r\n", false},
                 {u"series-view = 1\r\nseries-view = 0\r\n", false},
                 {u"series-view = 0\r\nseries-view = 1\r\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        WriteBytes(folder / "tomeshel.ini", Utf16Le(five + c.line));
        // Starts as the opposite of the expected result, so the load has to set it. The
        // Series-View row therefore also shows that a file without the exact key switches the view
        // off.
        ListViewChoice choice{!c.on};
        LoadSettings(path, window, &choice);
        EXPECT_EQ(choice.seriesView, c.on);
    }
}
