// The main window's keys and mouse: moving the selection, the double-click, the context
// menu, and opening books.
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "library/paths.h"
#include "library/text.h"
#include "platform/prompter.h"
#include "platform/shell_actions.h"
#include "shelves/shelf_list.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_file_path.h"
#include "ui/book_list_model.h"
#include "ui/tomeshel_dlg.h"

// Returns true when the key has been used up here and false when it is left to the caller.
// ShiftHeld is brought up to date before the series view is asked, because that view takes keys
// only without Shift. What it declines falls through to the switch: → on a closed series opens it,
// but → on one already open returns false there and so changes the tab.
bool CtomeshelDlg::HandleKeyPress(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Shift) {
        state_.ShiftHeld = 1;
        return false;
    }
    // Taken from the key itself as well, so that a Shift let go outside the window does not
    // leave Up and Down moving books.
    state_.ShiftHeld = (event->modifiers() & Qt::ShiftModifier) ? 1 : 0;
    // On a series row Enter, → and ← open and close it; elsewhere they do what they always do.
    if (state_.ShiftHeld == 0 && HandleSeriesKey(key)) return true;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenSelectedBook();
            return true;
        case Qt::Key_Escape:
            return true;  // the window does not close
        // Reached with Shift held, with several rows selected, or on a row the series view has no
        // use for, such as a closed series.
        case Qt::Key_Left:
            SelectPreviousTab();
            return true;
        case Qt::Key_Right:
            SelectNextTab();
            return true;
        case Qt::Key_Up:
            if (state_.ShiftHeld == 1) {
                MoveBooksUp();
            } else {
                SelectPreviousRow();
            }
            return true;
        case Qt::Key_Down:
            if (state_.ShiftHeld == 1) {
                MoveBooksDown();
            } else {
                SelectNextRow();
            }
            return true;
        default:
            return false;
    }
}

// Enter and Escape are used up on release as well as on press, so neither half of the keystroke
// goes further. Letting go of Shift ends the moving of books with Up and Down.
bool CtomeshelDlg::HandleKeyRelease(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Shift:
            state_.ShiftHeld = 0;
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

// Steps from the first entry of SelectedRows, so a selection of several rows shrinks to one: with
// 4 in front, row 3 is selected alone. No selection counts as -1 and, like row 0, leaves
// everything as it is.
void CtomeshelDlg::SelectPreviousRow() {
    const std::vector<int> rows = SelectedRows();
    const int first = rows.empty() ? -1 : rows.front();
    if (first <= 0) return;
    list_->setFocus();
    list_->SelectRows({first - 1});
}

// Here -1 for no selection is useful: -1 + 1 selects row 0. In an empty list the check reads -1 >=
// -1 and returns, and in a list of 10 rows it stops at row 9. Like SelectPreviousRow it counts
// from the front entry, not from the end of a selection.
void CtomeshelDlg::SelectNextRow() {
    const std::vector<int> rows = SelectedRows();
    const int first = rows.empty() ? -1 : rows.front();
    if (first >= list_->Rows().rowCount() - 1) return;
    list_->setFocus();
    list_->SelectRows({first + 1});
}

// The series check comes first, so a double-click on a series row opens or closes it in whichever
// column it lands. ToggleSeries returns false for book rows, which then go on to the choice by
// column.
void CtomeshelDlg::OnListDoubleClick(int row, int column) {
    if (row < 0 || column < 0) return;
    if (ToggleSeries(row)) return;
    const BookRecord* record = BookOfRow(row);
    if (!record) return;
    if (column == 0) {
        OpenBookFile(*record);
    } else {
        commands_.editData->trigger();  // edits the first selected row: the one clicked
    }
}

std::unique_ptr<QMenu> CtomeshelDlg::BuildContextMenu() {
    ContextMenuState menuState;
    menuState.shelfNames = ShelfNames(state_.ShelfList);
    menuState.selectedTab = SelectedTab();
    const std::vector<int> rows = SelectedRows();
    menuState.selectedRows = static_cast<int>(rows.size());
    // One series row among the chosen rows is enough to set this, even when the others are single
    // books.
    menuState.seriesChosen =
        std::any_of(rows.begin(), rows.end(), [this](int row) { return IsSeriesRow(row); });
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments. The callback holds this window, so the menu must not outlive it.
    return ::BuildContextMenu(commands_, menuState, [this](int shelf) { MoveToShelf(shelf); });
}

void CtomeshelDlg::ShowContextMenu(const QPoint& globalPosition) {
    const std::unique_ptr<QMenu> menu = BuildContextMenu();
    // exec returns only once the menu has closed, which keeps the menu alive while it is shown. A
    // call that returned at once would let the unique_ptr destroy it on leaving the method.
    menu->exec(globalPosition);
}

// With several rows selected only the front one is opened.
void CtomeshelDlg::OpenSelectedBook() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    if (const BookRecord* record = BookOfRow(rows.front())) OpenBookFile(*record);
}

void CtomeshelDlg::OpenBookFile(const BookRecord& record) {
    const std::u16string path = BookFilePath(ContentFolder, record.ID);
    // An empty path never reaches the shell and is reported in the same way as a file that is not
    // there.
    const OpenFileResult result =
        path.empty() ? OpenFileResult::NotFound : shell_->OpenFile(PathFromText(path));
    switch (result) {
        case OpenFileResult::Opened:
            return;
        case OpenFileResult::NotFound:
            prompter_->Show(u"本のファイルが見つかりません。\r\n\r\n" + path, PromptIcon::Warning,
                            PromptButtons::Ok);
            return;
        case OpenFileResult::NoWine:
            prompter_->Show(
                u"本を開くための Wine が見つかりません。\r\n\r\n"
                u"Wine をインストールしてから、もう一度開いてください。",
                PromptIcon::Warning, PromptButtons::Ok);
            return;
        case OpenFileResult::NotStarted:
            prompter_->Show(u"本を開くことができませんでした。\r\n\r\n" + path, PromptIcon::Warning,
                            PromptButtons::Ok);
            return;
    }
}
