#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "data_window_fixture.h"
#include "dialogs/config_dlg.h"
#include "library/paths.h"
#include "support/file_bytes.h"
#include "ui/main_menu.h"

namespace {

namespace fs = std::filesystem;

QLineEdit& PathEdit(CConfigDlg& dialog) {
    return *dialog.findChild<QLineEdit*>(QStringLiteral("pathEdit"));
}

void Click(CConfigDlg& dialog, const char* button) {
    dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// One stored book; the update is running (a book waits for its fetch) when the dialog opens.
class SettingsDialogTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        AddBookFolder(u"B000000001");
        StoreBook(Book(u"B000000001", u"題名"));
        OpenAndLoad();
        window_->State().UpdateTimerId = kUpdateTimer;  // as if the update were running
        other_ = ProgramPath() / "other content";
        fs::create_directories(other_ / "B0000000X1_EBOK");
    }

    // Opens the settings from the menu, types text (unless null) and ends with button.
    void RunSettings(const std::u16string* text, const char* button) {
        WhenShown<CConfigDlg>([text, button](CConfigDlg& dialog) {
            EXPECT_EQ(PathEdit(dialog).text().toStdU16String(), ContentFolder);
            if (text) PathEdit(dialog).setText(QString::fromStdU16String(*text));
            Click(dialog, button);
        });
        window_->Menu().settings->trigger();
    }

    fs::path other_;
};

TEST_F(SettingsDialogTest, UnchangedOkAsksNothingAndResumesTheUpdate) {
    const std::u16string before = ContentFolder;
    RunSettings(nullptr, "okButton");
    EXPECT_EQ(ContentFolder, before);
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
}

TEST_F(SettingsDialogTest, CancelKeepsTheFolderWhateverWasTyped) {
    const std::u16string before = ContentFolder;
    const std::u16string typed = other_.u16string();
    RunSettings(&typed, "cancelButton");
    EXPECT_EQ(ContentFolder, before);
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
}

// A changed folder asks the restart question. No keeps the new folder as the setting and
// deletes nothing; the list is made from the new folder at once, and the settings file holds
// it after the close.
TEST_F(SettingsDialogTest, ChangedFolderAnsweredNoIsListedWithoutARestart) {
    const std::u16string typed = other_.u16string() + u"/";  // a trailing separator counts
    prompter_.Answer(PromptAnswer::No);
    RunSettings(&typed, "okButton");

    EXPECT_EQ(ContentFolder, typed);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text,
              u"データ取得を最初からやり直します。\r\n\r\nよろしいですか？");
    EXPECT_TRUE(fs::exists(DataFile(u"B000000001")));
    ASSERT_EQ(window_->State().BookList.size(), 1u);
    EXPECT_EQ(window_->State().BookList.front().ID, u"B0000000X1");
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
    window_->Menu().exit->trigger();
    EXPECT_NE(ReadBytes(ProgramPath() / "tomeshel.ini").find(Utf16Le(u"content-path = " + typed)),
              std::string::npos);
}

TEST_F(SettingsDialogTest, ChangedFolderAnsweredYesScansTheNewFolder) {
    const std::u16string typed = other_.u16string();
    prompter_.Answer(PromptAnswer::Yes);
    RunSettings(&typed, "okButton");

    EXPECT_EQ(ContentFolder, typed);
    EXPECT_FALSE(fs::exists(DataFile(u"B000000001")));
    ASSERT_EQ(window_->State().BookList.size(), 1u);
    EXPECT_EQ(window_->State().BookList.front().ID, u"B0000000X1");
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kFirstUpdateDelayMs);
}

// "..." opens the chooser on the current folder; the pick fills the box, and OK with it
// counts as a change.
TEST_F(SettingsDialogTest, ThePickedFolderFillsTheBox) {
    deletingShell_.browseAnswer = other_.u16string();
    const std::u16string before = ContentFolder;
    WhenShown<CConfigDlg>([this, before](CConfigDlg& dialog) {
        Click(dialog, "browseButton");
        EXPECT_EQ(PathEdit(dialog).text().toStdU16String(), other_.u16string());
        EXPECT_EQ(ContentFolder, before) << "only OK makes it the setting";
        Click(dialog, "okButton");
    });
    window_->EditSettings();
    ASSERT_FALSE(deletingShell_.requests.empty());
    EXPECT_EQ(deletingShell_.requests[0],
              u"browse " + before + u" | 対象フォルダを指定してください.");
    EXPECT_EQ(ContentFolder, other_.u16string());
    EXPECT_EQ(prompter_.shown.size(), 1u);  // the restart question, answered No
}

TEST_F(SettingsDialogTest, EnterAndEscDoNotCloseTheDialog) {
    WhenShown<CConfigDlg>([](CConfigDlg& dialog) {
        for (QWidget* target : {static_cast<QWidget*>(&PathEdit(dialog)),
                                static_cast<QWidget*>(&dialog)}) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, key);
                EXPECT_TRUE(dialog.isVisible()) << key;
            }
        }
        Click(dialog, "cancelButton");
    });
    window_->EditSettings();
}

}  // namespace
