#pragma once

#include <QSignalBlocker>
#include <QString>
#include <QTabBar>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ui/dialog_state.h"
#include "ui/tomeshel_dlg.h"

// What the figures of the open window set up around an action and take down again afterwards.

// Points the window's shelf data file elsewhere while a figure changes shelves, so that the
// library's own file stays as the generator made it; puts the path back at the end.
class ShelfFileAside {
public:
    explicit ShelfFileAside(CtomeshelDlg& window)
        : path_(window.State().Paths.ShelfDataPath), saved_(path_) {
        path_ += u".bench";
    }
    ~ShelfFileAside() {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(path_), ignored);
        std::filesystem::remove(FloorPath(), ignored);
        path_ = saved_;
    }
    ShelfFileAside(const ShelfFileAside&) = delete;
    ShelfFileAside& operator=(const ShelfFileAside&) = delete;
    std::filesystem::path Path() const { return std::filesystem::path(path_); }
    // Where the floors write the same bytes.
    std::filesystem::path FloorPath() const { return Path().string() + ".floor"; }

private:
    std::u16string& path_;
    const std::u16string saved_;
};

// Selects a tab as a click on it does; the list then shows that tab's books.
inline void SelectTab(CtomeshelDlg& window, int tab) { window.TabBar().setCurrentIndex(tab); }

// Up to wanted rows of count, spread evenly from the first, in ascending order.
inline std::vector<int> SpreadRows(int count, int wanted) {
    std::vector<int> rows;
    if (count <= 0 || wanted <= 0) return rows;
    const int spread = std::min(wanted, count);
    for (int r = 0; r < spread; ++r) rows.push_back(r * (count / spread));
    return rows;
}

// A shelf made for a figure that holds a copy of every book, its tab added last and selected;
// the shelf and its tab go again at the end, the All tab selected.
class EveryBookShelf {
public:
    explicit EveryBookShelf(CtomeshelDlg& window) : window_(window) {
        DialogState& state = window.State();
        ShelfRecord& every = state.ShelfList.emplace_back();
        every.name = u"全部の本";
        every.books = state.BookList;
        {
            const QSignalBlocker quiet(&window.TabBar());
            window.TabBar().addTab(QString::fromStdU16String(every.name));
        }
        tab_ = window.TabBar().count() - 1;
        SelectTab(window, tab_);
    }
    ~EveryBookShelf() {
        SelectTab(window_, 0);
        {
            const QSignalBlocker quiet(&window_.TabBar());
            window_.TabBar().removeTab(tab_);
        }
        window_.State().ShelfList.pop_back();
    }
    EveryBookShelf(const EveryBookShelf&) = delete;
    EveryBookShelf& operator=(const EveryBookShelf&) = delete;
    const BookRecords& Books() const { return window_.State().ShelfList.back().books; }

private:
    CtomeshelDlg& window_;
    int tab_ = 0;
};
