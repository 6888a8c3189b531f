// Texts with character references: the window shows and searches them as a person reads
// them, and stores them as they were written.
#include <gtest/gtest.h>

#include <QAction>
#include <set>

#include "platform/single_instance.h"
#include "tests/support/file_bytes.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/command_line_export.h"
#include "ui/search_field.h"
#include "window_fixture.h"

namespace {

// Titles and comments as the store's pages write them, and as a person reads them.
const struct ReadableCase {
    const char16_t* id;
    const char16_t* title;
    const char16_t* comment;
    const char16_t* shownTitle;
    const char16_t* shownComment;
} kCases[] = {
    {u"B000000001", u"Q&amp;A で学ぶ 猫の飼い方", u"R&D", u"Q&A で学ぶ 猫の飼い方", u"R&D"},
    {u"B000000002", u"Tom &&amp; Jerry", u"a&&b", u"Tom && Jerry", u"a&&b"},
    {u"B000000003", u"&quot;猫&quot; &#39;犬&#39;", u"&#x732B;&#12398;&#X672C;", u"\"猫\" '犬'",
     u"猫の本"},
    {u"B000000004", u"caf&eacute; &hellip;", u"一行目&amp;\r\n二行目", u"café …",
     u"一行目&\r\n二行目"},
    {u"B000000005", u"&amp fish", u"&#xZZ; &unknown; &#;", u"&amp fish", u"&#xZZ; &unknown; &#;"},
};

class ReadableTextsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (const ReadableCase& c : kCases) {
            BookRecord record = Book(c.id, c.title);
            record.comment = c.comment;
            AddBookFolder(c.id);
            StoreBook(record);
            stored_.push_back(ReadBytes(DataFile(c.id)));
        }
        Open();
        timers_.Advance(kFirstUpdateDelayMs);
        ASSERT_EQ(window_->List().Rows().rowCount(), static_cast<int>(std::size(kCases)));
    }
    std::filesystem::path DataFile(const std::u16string& id) {
        return PathFromText(Folder() + u"data/" + id + u"/data.txt");
    }
    int RowOf(const std::u16string& id) {
        for (int row = 0; row < window_->List().Rows().rowCount(); ++row)
            if (window_->BookIdOfRow(row) == id) return row;
        return -1;
    }
    std::set<std::u16string> Found(const std::u16string& needle) {
        window_->SearchBox().setText(QString::fromStdU16String(needle));
        std::set<std::u16string> ids;
        for (int row = 0; row < window_->List().Rows().rowCount(); ++row)
            ids.insert(window_->BookIdOfRow(row));
        window_->SearchBox().setText({});
        return ids;
    }
    std::vector<std::string> stored_;
};

TEST_F(ReadableTextsTest, RowsShowAndSearchFindTheReadTextAndTheFilesKeepTheWrittenOne) {
    const BookListModel& rows = window_->List().Rows();
    for (const ReadableCase& c : kCases) {
        const int row = RowOf(c.id);
        ASSERT_GE(row, 0);
        const std::string id(c.id, c.id + 10);
        EXPECT_EQ(rows.Text(row, 1), QString::fromUtf16(c.shownTitle)) << id;
        EXPECT_EQ(rows.Text(row, 5), QString::fromUtf16(c.shownComment)) << id;
        for (const std::u16string needle : {c.shownTitle, c.shownComment}) {
            if (needle.find(u'\n') != std::u16string::npos) continue;  // no line of a field
            EXPECT_EQ(Found(needle), std::set<std::u16string>{c.id}) << id << " " << Utf8(needle);
        }
    }
    // A reference is no longer text of the book.
    EXPECT_EQ(Found(u"amp;"), std::set<std::u16string>{});
    EXPECT_EQ(Found(u"quot"), std::set<std::u16string>{});

    window_->close();
    for (std::size_t k = 0; k < std::size(kCases); ++k)
        EXPECT_EQ(ReadBytes(DataFile(kCases[k].id)), stored_[k]) << Utf8(kCases[k].id);
}

// The export from the menu writes the rows as read to the file the save dialog names,
// replacing one that was there; a file that cannot be written gets a message, and a cancel
// writes nothing.
TEST_F(ReadableTextsTest, TheMenuExportWritesTheLibraryWhereTheSaveDialogSays) {
    const std::u16string target = Folder() + u"書き出し.csv";
    WriteBytes(PathFromText(target), "old");
    shell_.saveAnswer = target;
    window_->Menu().exportList->trigger();
    EXPECT_EQ(shell_.requests.back().substr(0, 5), u"save ");
    const std::string csv = ReadBytes(PathFromText(target));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    for (const ReadableCase& c : kCases) {
        std::string field = Utf8(c.shownTitle);
        if (field.find('"') != std::string::npos) continue;  // quoted: read back elsewhere
        EXPECT_NE(csv.find("," + field + ","), std::string::npos) << field;
    }
    EXPECT_TRUE(prompter_.shown.empty());

    shell_.saveAnswer = Folder() + u"no such folder/書き出し.csv";
    window_->Menu().exportList->trigger();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_NE(prompter_.shown[0].text.find(u"書き出せませんでした"), std::u16string::npos);
    EXPECT_NE(prompter_.shown[0].text.find(shell_.saveAnswer), std::u16string::npos);

    WriteBytes(PathFromText(target), "kept");
    shell_.saveAnswer.clear();  // cancelled
    window_->Menu().exportList->trigger();
    EXPECT_EQ(ReadBytes(PathFromText(target)), "kept");
    EXPECT_EQ(prompter_.shown.size(), 1u);
}

// "tomeshel --export FILE" reads the stored library while a window runs and holds the lock.
TEST_F(ReadableTextsTest, TheCommandLineExportWritesWhileAWindowRuns) {
    StoreShelves({ShelfRecord{u"棚", {Book(u"B000000003", u"&quot;猫&quot;")}, 0}});
    SingleInstance running(QString::fromStdU16String(Folder()), QStringLiteral("tomeshel"));
    ASSERT_TRUE(running.Acquire());
    const std::u16string target = Folder() + u"一覧.csv";
    const CommandLineAnswer answer = ExportLibraryFromFiles(PathFromText(target));
    EXPECT_EQ(answer.exitCode, 0) << answer.error.toStdString();
    const std::string csv = ReadBytes(PathFromText(target));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("\r\nB000000001,Q&A で学ぶ 猫の飼い方,1,"), std::string::npos);
    EXPECT_NE(csv.find("\r\nB000000003,\"\"\"猫\"\"\",1,,,,棚,1,\r\n"), std::string::npos) << csv;
    std::size_t rows = 0;
    for (std::size_t at = csv.find("\r\nB0"); at != std::string::npos;
         at = csv.find("\r\nB0", at + 1))
        ++rows;
    EXPECT_EQ(rows, std::size(kCases) + 1);

    const CommandLineAnswer failed =
        ExportLibraryFromFiles(PathFromText(Folder() + u"no such folder/一覧.csv"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.error.contains(QString::fromUtf16(u"書き出せませんでした")));
}

// A content folder that cannot be listed fails the export and leaves the file as it was: a
// list of no books would pass for a library that holds none.
TEST_F(ReadableTextsTest, TheCommandLineExportFailsWhenTheContentFolderCannotBeListed) {
    const std::u16string missing = Folder() + u"no content";
    WriteSettings(u"content-path = " + missing + u"\r\n");
    const std::u16string target = Folder() + u"一覧.csv";
    WriteBytes(PathFromText(target), "kept");
    const CommandLineAnswer answer = ExportLibraryFromFiles(PathFromText(target));
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.output.isEmpty());
    EXPECT_TRUE(answer.error.contains(QString::fromStdU16String(missing)))
        << answer.error.toStdString();
    EXPECT_EQ(ReadBytes(PathFromText(target)), "kept");
}

}  // namespace
