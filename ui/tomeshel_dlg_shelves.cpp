// The main window's shelf commands: create, rename, delete and reorder shelves, and saving
// the shelves after every change.
#include <QTabBar>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dialogs/new_shelf_dlg.h"
#include "dialogs/swap_bs_dlg.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/prompter.h"
#include "shelves/shelf_list.h"
#include "ui/shelf_tab_control.h"
#include "ui/tomeshel_dlg.h"
#include "ui/update_pause.h"

namespace {

std::u16string AlreadyThere(const std::u16string& name, const char16_t* ending) {
    return u"\"" + name + u"\"という本棚はすでにあります。\r\n\r\n" + ending;
}

}  // namespace

void CtomeshelDlg::ShowTab(int tab) {
    BookRecords* books = BooksForTab(state_.BookList, state_.ShelfList, tab);
    if (!books) return;
    RefreshList(*books);
    {
        const QSignalBlocker quiet(&TabBar());
        TabBar().setCurrentIndex(tab);
    }
    state_.ScrollRestorePending = 1;
}

void CtomeshelDlg::ReadStoredShelvesBeforeChange() {
    // Without this, the save that follows the change would have to merge the stored shelves
    // into the file behind the list's back: a shelf deleted now would come back from there.
    if (state_.ShelfDataWasRead) return;
    std::error_code error;
    session_.shelfCopies.CopiesMayLackData();
    if (LoadShelfData(state_.Paths.ShelfDataPath, state_.ShelfList, *this) ||
        (!std::filesystem::exists(PathFromText(state_.Paths.ShelfDataPath), error) && !error))
        state_.ShelfDataWasRead = true;
}

void CtomeshelDlg::SaveShelvesAfterChange() {
    SaveUnsavedBookData(false);
    // The same save as at the close: a file that could not be read is not replaced.
    SaveShelvesAtShutdown(state_.Paths.ShelfDataPath, state_.ShelfList, state_.ShelfDataWasRead,
                          *prompter_);
}

void CtomeshelDlg::NewShelf() {
    const UpdatePause pause(state_, *timers_);
    CNewShelfDlg dialog(this);
    if (modals_->Run(dialog) != QDialog::Accepted) return;
    // " A" beside "A" would load as one shelf: blanks around the name are dropped here.
    const std::u16string name = ShelfNameAsStored(dialog.m_name);
    if (name.empty()) {
        prompter_->Show(u"名前のない本棚を作ることはできません。\r\n\r\n本棚の作成を中止しました。",
                        PromptIcon::Warning, PromptButtons::Ok);
        return;
    }
    ReadStoredShelvesBeforeChange();
    if (const int existing = ShelfPositionOf(state_.ShelfList, name)) {
        prompter_->Show(AlreadyThere(name, u"本棚の作成を中止しました。"), PromptIcon::Warning,
                        PromptButtons::Ok);
        ShowTab(existing);
        return;
    }
    state_.ShelfList.push_back(ShelfRecord{name, {}, 0});
    AddShelfTab(name);
    SaveShelvesAfterChange();
}

void CtomeshelDlg::RenameShelf() {
    const int tab = SelectedTab();
    if (tab < 1) return;
    const UpdatePause pause(state_, *timers_);
    ShelfRecord* shelf = ShelfForTab(state_.ShelfList, tab);
    if (!shelf) return;
    CNewShelfDlg dialog(this);
    dialog.m_name = shelf->name;
    dialog.m_caption = u"本棚の名前を変更する";
    if (modals_->Run(dialog) != QDialog::Accepted) return;
    const std::u16string name = ShelfNameAsStored(dialog.m_name);
    if (name.empty()) {
        prompter_->Show(
            u"本棚の名前は必ずつけてください。名前のない本棚を作ることはできません。\r\n\r\n"
            u"本棚の名前の変更を中断しました。",
            PromptIcon::Warning, PromptButtons::Ok);
        return;
    }
    ReadStoredShelvesBeforeChange();
    // The shelf being renamed counts too: its unchanged name is refused as well.
    if (const int existing = ShelfPositionOf(state_.ShelfList, name)) {
        prompter_->Show(AlreadyThere(name, u"本棚の名前の変更を中断しました。"),
                        PromptIcon::Warning, PromptButtons::Ok);
        ShowTab(existing);
        return;
    }
    shelf->name = name;
    TabBar().setTabText(tab, TabTextFor(name));
    SaveShelvesAfterChange();
}

void CtomeshelDlg::DeleteShelf() {
    const int tab = SelectedTab();
    if (tab <= 0) return;
    const UpdatePause pause(state_, *timers_);
    const ShelfRecord* shelf = ShelfForTab(state_.ShelfList, tab);
    if (!shelf) return;
    if (prompter_->Show(shelf->name + u"\r\n\r\nこの本棚を消去します。よろしいですか？",
                        PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    ReadStoredShelvesBeforeChange();
    EraseShelf(state_.ShelfList, tab);
    {
        const QSignalBlocker quiet(&TabBar());
        TabBar().removeTab(tab);
    }
    // The tab that moved into the deleted one's place, else the new last tab.
    const int next = std::min(tab, TabBar().count() - 1);
    if (BookRecords* books = BooksForTab(state_.BookList, state_.ShelfList, next)) {
        {
            const QSignalBlocker quiet(&TabBar());
            TabBar().setCurrentIndex(next);
        }
        RefreshList(*books);
    }
    SaveShelvesAfterChange();
}

void CtomeshelDlg::ReorderShelves() {
    const int tab = SelectedTab();
    const ShelfRecord* shown = ShelfForTab(state_.ShelfList, tab);
    const std::u16string shownName = shown ? shown->name : std::u16string();
    const UpdatePause pause(state_, *timers_);
    ReadStoredShelvesBeforeChange();
    CSwapBsDlg dialog(this);
    dialog.m_names = ShelfNames(state_.ShelfList);
    if (dialog.m_names.size() < 2) return;
    if (modals_->Run(dialog) != QDialog::Accepted) return;
    if (!ReorderShelfList(state_.ShelfList, dialog.m_names)) return;
    int position = 1;
    for (const std::u16string& name : dialog.m_names)
        TabBar().setTabText(position++, TabTextFor(name));
    const int shownAt = shown ? ShelfPositionOf(state_.ShelfList, shownName) : 0;
    {
        const QSignalBlocker quiet(&TabBar());
        TabBar().setCurrentIndex(shownAt > 0 ? shownAt : tab);
    }
    SaveShelvesAfterChange();
}
