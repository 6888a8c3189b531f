/*
 * Drives the dialog for editing a book by hand, from its fields to the rows, records and data
 * files that an edit changes. Most tests go through Edit, which picks a tab and a row, queues the
 * actions for the dialog and then opens it through the window's own command. The actions run
 * inside the modal dialog and have to end it; what the edit left behind is checked once the
 * command has returned. The last two tests call the cover sizing and the number parsing directly,
 * without a window.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "data_window_fixture.h"
#include "dialogs/direct_input_dlg.h"
#include "fetch/store_hosts.h"
#include "platform/atomic_file.h"
#include "support/file_bytes.h"
#include "ui/anime_list_ctrl.h"

namespace {

// Looks the widget up by object name and type. The exception carries the name, so a renamed widget
// shows up in the test output instead of as a null pointer.
template <typename W>
W& Child(CDirectInputDlg& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    if (!widget) throw std::runtime_error(name);
    return *widget;
}

// The click is handled before this returns, so a test can check the dialog's reaction on the next
// line.
void Click(CDirectInputDlg& dialog, const char* button) {
    Child<QPushButton>(dialog, button).click();
}

// Two stored books, B000000002 on both shelves; a tall blue cover.
class DirectInputTest : public DataWindowTest {
protected:
    // Books and shelves are stored before the window opens, because opening and the first update
    // step are what load them. The headline starts out longer than the title, which lets a test
    // see an edit replace it.
    void SetUp() override {
        DataWindowTest::SetUp();
        for (const char16_t* id : {u"B000000001", u"B000000002"}) {
            AddBookFolder(id);
            BookRecord book = Book(id, u"題名");
            book.headline = u"題名 | 著者 | 本";
            book.author = u"著者";
            book.number = 3;
            book.thumburl = u"https://example.invalid/cover.jpg";
            StoreBook(book, QSize(20, 40), Qt::blue);
        }
        const BookRecord onShelf = Book(u"B000000002", u"題名");
        StoreShelves({ShelfRecord{u"漫画", {onShelf}, 0}, ShelfRecord{u"小説", {onShelf}, 0}});
        OpenAndLoad();
    }

    // Edits the selected row's book with act, in the given tab.
    void Edit(int tab, std::function<void(CDirectInputDlg&)> act) {
        // The order matters: the row is searched for in the tab shown, and the actions must be
        // queued before EditBookData, which does not return until the dialog has ended. row_ keeps
        // the edited row for the checks that follow.
        SelectTab(tab);
        row_ = SelectRowOf(u"B000000002");
        WhenShown<CDirectInputDlg>(std::move(act));
        window_->EditBookData();
    }

    int row_ = -1;
};

TEST_F(DirectInputTest, ATwoLineCommentIsStoredJoinedAndShownOnTwoLines) {
    Edit(0, [](CDirectInputDlg& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "titleEdit").text(), QStringLiteral("題名"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "volumeEdit").text(), QStringLiteral("3"));
        QPlainTextEdit& comment = Child<QPlainTextEdit>(dialog, "commentEdit");
        comment.insertPlainText(QStringLiteral("一行目"));
        QTest::keyClick(&comment, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter in the comment is a line break";
        comment.insertPlainText(QStringLiteral("二行目"));
        Click(dialog, "okButton");
    });

    // One comment has two forms: the row breaks the line with \r\n, while the data file joins the
    // lines with <br> so that the comment stays on a single line there.
    EXPECT_EQ(RowText(row_, 5), u"一行目\r\n二行目");
    EXPECT_EQ(RowText(row_, 1), u"題名");
    EXPECT_EQ(RowText(row_, 2), u"3");
    EXPECT_EQ(RowText(row_, 3), u"著者");
    EXPECT_EQ(ReadBytes(DataFile(u"B000000002")),
              Utf8(u"headline = 題名\r\ntitle = 題名\r\nnumber = 3\r\nauthor = 著者\r\n\r\n"
                   u"thumburl = https://example.invalid/cover.jpg\r\n"
                   u"comment = 一行目<br>二行目\r\n"));
    // OK was pressed without touching the title, yet the headline went from "題名 | 著者 | 本" to the
    // title alone.
    EXPECT_EQ(AllRecord(u"B000000002").headline, u"題名");
}

TEST_F(DirectInputTest, FromAShelfEveryCopyChanges) {
    window_->State().UpdateTimerId = kUpdateTimer;  // as if the update were running
    // Tab 2 is the second shelf, so the copies in the All list and on the first shelf can change
    // only if the edit is carried over to them.
    Edit(2, [](CDirectInputDlg& dialog) {
        Child<QLineEdit>(dialog, "titleEdit").setText(QStringLiteral("正しい題名"));
        Child<QLineEdit>(dialog, "volumeEdit").setText(QStringLiteral("12"));
        Child<QLineEdit>(dialog, "authorEdit").setText(QStringLiteral("正しい著者"));
        Click(dialog, "okButton");
    });

    for (const BookRecord* copy : {&AllRecord(u"B000000002"), &ShelfRecordOf(1, u"B000000002"),
                                   &ShelfRecordOf(2, u"B000000002")}) {
        EXPECT_EQ(copy->title, u"正しい題名");
        EXPECT_EQ(copy->headline, u"正しい題名");
        EXPECT_EQ(copy->number, 12);
        EXPECT_EQ(copy->author, u"正しい著者");
    }
    EXPECT_EQ(RowText(row_, 1), u"正しい題名");
    // After the edit the update timer has a full interval ahead of it.
    EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
    // The shelves are saved with the change, so a later scan does not bring the old data back.
    EXPECT_NE(ReadBytes(ProgramPath() / "tomeshel.dat").find(Utf16Le(u"list.title = 正しい題名")),
              std::string::npos);
}

// A data file that cannot be written (a full disk, a folder made read-only, a file another
// program holds open): the user is told, the row keeps the edit, and the edit reaches the file
// with the next change that saves, or else at the close.
TEST_F(DirectInputTest, AnEditWhoseFileCannotBeWrittenIsToldAndWrittenLater) {
    // Makes one edit while writing fails, and checks that the user was warned, the row shows the
    // new title and the file kept its bytes.
    const auto editTitle = [this](const char* title) {
        SelectTab(0);
        const int row = SelectRowOf(u"B000000001");
        WhenShown<CDirectInputDlg>([title](CDirectInputDlg& dialog) {
            Child<QLineEdit>(dialog, "titleEdit").setText(QString::fromUtf8(title));
            Click(dialog, "okButton");
        });
        const std::string before = ReadBytes(DataFile(u"B000000001"));
        prompter_.shown.clear();
        {
            // The fault lasts only for this block, so the later move or close can write again.
            const ScopedWriteFault full(0);
            window_->EditBookData();
        }
        // (The second time the book is on a shelf, whose save fails too and says so.)
        const auto told =
            std::find_if(prompter_.shown.begin(), prompter_.shown.end(), [](const auto& shown) {
                // rfind from position 0 matches only at the start, so any text after this sentence
                // is accepted.
                return shown.text.rfind(u"本のデータの保存に失敗しました。", 0) == 0;
            });
        // A failed assertion here leaves only the lambda; the test body goes on after the call.
        ASSERT_NE(told, prompter_.shown.end());
        EXPECT_EQ(told->icon, PromptIcon::Warning);
        EXPECT_EQ(RowText(row, 1), QString::fromUtf8(title).toStdU16String());
        EXPECT_EQ(ReadBytes(DataFile(u"B000000001")), before);
    };
    const auto fileHolds = [this](const char* title) {
        // The line end is part of the search, so a longer title that merely begins with this one
        // does not match.
        return ReadBytes(DataFile(u"B000000001")).find("title = " + std::string(title) + "\r\n") !=
               std::string::npos;
    };

    editTitle("一度目の題");
    // Moves the row that editTitle left selected, so this book now has a shelf copy for the second
    // round.
    window_->MoveToShelf(1);  // a change that saves: the file takes the edit
    EXPECT_TRUE(fileHolds("一度目の題"));

    editTitle("二度目の題");
    EXPECT_FALSE(fileHolds("二度目の題"));
    prompter_.shown.clear();
    window_->close();
    EXPECT_TRUE(fileHolds("二度目の題"));
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(DirectInputTest, AVolumeThatIsNoWholeNumberIsRefused) {
    // A letter, an empty field, a fraction, and a number above the 32-bit limit of 2147483647.
    for (const char* typed : {"12a", "", "1.5", "99999999999"}) {
        SCOPED_TRACE(typed);
        prompter_.shown.clear();
        // Each round refuses and then accepts within one dialog: the bad text brings one message
        // and returns the focus to the field, and the corrected text closes the dialog. If it
        // stayed open, WhenShown would report that.
        Edit(0, [typed, this](CDirectInputDlg& dialog) {
            QLineEdit& volume = Child<QLineEdit>(dialog, "volumeEdit");
            volume.setText(QString::fromLatin1(typed));
            Click(dialog, "okButton");
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(prompter_.shown.size(), 1u);
            EXPECT_EQ(prompter_.shown[0].text, u"整数を入力してください。");
            EXPECT_EQ(dialog.focusWidget(), &volume);
            // Blanks around the number and a minus sign are accepted, so this is stored as -4.
            volume.setText(QStringLiteral(" -4 "));
            Click(dialog, "okButton");
        });
        EXPECT_EQ(AllRecord(u"B000000002").number, -4);
    }
}

TEST_F(DirectInputTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    const std::string file = ReadBytes(DataFile(u"B000000002"));
    // Set by hand, as if the update were running; the check in the loop then shows that a
    // cancelled edit also leaves the timer a full interval ahead.
    window_->State().UpdateTimerId = kUpdateTimer;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Edit(1, [way](CDirectInputDlg& dialog) {
            // Typed before each way out, so that a title saved by mistake would show in the file
            // or in a record.
            Child<QLineEdit>(dialog, "titleEdit").setText(QStringLiteral("違う"));
            if (way == 0) Click(dialog, "cancelButton");
            if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
            if (way == 2) dialog.close();
        });
        EXPECT_EQ(ReadBytes(DataFile(u"B000000002")), file);
        EXPECT_EQ(ShelfRecordOf(1, u"B000000002").title, u"題名");
        EXPECT_EQ(AllRecord(u"B000000002").title, u"題名");
        EXPECT_EQ(timers_.DueIn(kUpdateTimer), kUpdateIntervalMs);
    }
}

TEST_F(DirectInputTest, TheStoreButtonOpensTheBooksPageAndTheDialogStays) {
    Edit(0, [this](CDirectInputDlg& dialog) {
        Click(dialog, "storePageButton");
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(deletingShell_.requests.empty());
        EXPECT_EQ(deletingShell_.requests.back(),
                  u"url https://" + StoreHost + u"/dp/B000000002");
        // The store button leaves the dialog open, so the test has to end it itself.
        dialog.reject();
    });
}

// The template's frame is taller than wide: the cover fills its width from its top left.
TEST_F(DirectInputTest, TheCoverIsDrawnInItsFrame) {
    Edit(0, [](CDirectInputDlg& dialog) {
        const QRect frame = Child<QFrame>(dialog, "coverFrame").geometry();
        const QImage shot = dialog.grab().toImage();
        // Samples the middle column 5 pixels below the frame's top. The geometry is relative to
        // the frame's parent and the image holds the whole dialog, so the two match when the frame
        // is a direct child and one unit is one pixel.
        const QColor inside = shot.pixelColor(frame.center().x(), frame.top() + 5);
        // Bounds instead of an exact blue, so a slight colour shift in the drawn cover does not
        // fail the test.
        EXPECT_LT(inside.red(), 60);
        EXPECT_GT(inside.blue(), 180);
        dialog.reject();
    });
}

TEST(CoverSizeInFrame, TheFramesShapeDecidesWhichSideIsFilled) {
    struct Case {
        int frameW, frameH, imageW, imageH, drawnW, drawnH;
    };
    // The filled side sets the scale for the other. At width 69 a 20x40 image becomes 40 * 69 / 20
    // = 138 high, more than the frame's 99; at height 50 it becomes 20 * 50 / 40 = 25 wide. In the
    // square frame 30x10 becomes 60 wide and 10 * 60 / 30 = 20 high.
    for (const Case& c : {Case{69, 99, 20, 40, 69, 138},  // tall frame: full width
                          Case{100, 50, 20, 40, 25, 50},  // wide frame: full height
                          Case{60, 60, 30, 10, 60, 20},   // square counts as tall
                          Case{60, 90, 0, 10, -1, -1}}) {  // no picture: nothing drawn
        const QSize drawn = CDirectInputDlg::CoverSizeInFrame(c.frameW, c.frameH, c.imageW, c.imageH);
        EXPECT_EQ(drawn, QSize(c.drawnW, c.drawnH));
    }
}

TEST(ParseWholeNumber, TakesOnlyWholeNumbers) {
    struct Case {
        const char16_t* text;
        bool whole;
        std::int32_t value;
    };
    // Both ends of the 32-bit range are taken and one above the top is refused, as are a lone sign
    // and full-width digits. The lowest value is written as a subtraction because 2147483648 does
    // not fit a 32-bit int before the minus is applied.
    for (const Case& c : {Case{u"12", true, 12}, Case{u" -7\t", true, -7}, Case{u"+3", true, 3},
                          Case{u"2147483647", true, 2147483647},
                          Case{u"-2147483648", true, -2147483647 - 1}, Case{u"2147483648", false, 0},
                          Case{u"12a", false, 0}, Case{u"", false, 0}, Case{u"-", false, 0},
                          Case{u"１２", false, 0}}) {
        std::int32_t value = 0;
        EXPECT_EQ(ParseWholeNumber(c.text, value), c.whole) << Utf8(c.text);
        // For refused text only the result is checked, so what the function leaves in value is not
        // fixed here.
        if (c.whole) {
            EXPECT_EQ(value, c.value);
        }
    }
}

}  // namespace
