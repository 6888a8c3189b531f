#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;

// The commands of the book list's context menu that live beyond one menu: the window and
// its keys and double-clicks reach them here as well. They are never greyed themselves;
// the menu greys its own entries.
struct BookCommands {
    QAction* open = nullptr;      // 開く(&O)
    QAction* remove = nullptr;    // （外す）
    QAction* refetch = nullptr;   // 再取得(&R)
    QAction* editData = nullptr;  // 手入力で修正する(&H)
};

BookCommands MakeBookCommands(QObject* owner);

// What the menu needs to know of the window when it opens.
struct ContextMenuState {
    std::vector<std::u16string> shelfNames;  // in tab order
    int selectedTab = 0;
    int selectedRows = 0;
    bool seriesChosen = false;  // a series row is among them
};

// The context menu: 開く, the shelf submenu ("（外す）" and one entry per shelf, each
// reporting its shelf's position from 1 to moveToShelf), the data submenu. Opening and the
// data commands are greyed unless exactly one row is selected, and that one shows one book
// (a series row stands for several); the entry of the shelf shown
// ("（外す）" on the All tab) is greyed.
std::unique_ptr<QMenu> BuildContextMenu(const BookCommands& commands, const ContextMenuState& state,
                                        const std::function<void(int shelf)>& moveToShelf);
