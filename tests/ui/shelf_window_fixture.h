#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <string>
#include <vector>

#include "library/shelf_data_file.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "window_fixture.h"

// A window over a library of stored books and shelves, with helpers to read its tabs, rows
// and the shelf data file it writes.
class ShelfWindowTest : public WindowTest {
protected:
    // Books of the content folder, all fetched in an earlier run, and the stored shelves.
    // With load, the first update step runs, which puts every book's row on the All tab and
    // ends the update.
    CtomeshelDlg& OpenLibrary(const std::vector<BookRecord>& books, const ShelfRecords& shelves,
                              bool load = true) {
        for (const BookRecord& book : books) {
            AddBookFolder(book.ID);
            StoreBook(book);
        }
        StoreShelves(shelves);
        CtomeshelDlg& window = Open();
        if (load) timers_.Advance(kFirstUpdateDelayMs);
        return window;
    }

    QTabBar& Tabs() { return window_->TabBar(); }
    CAnimeListCtrl1& List() { return window_->List(); }

    std::vector<std::u16string> TabTexts() {
        std::vector<std::u16string> texts;
        for (int tab = 0; tab < Tabs().count(); ++tab)
            texts.push_back(Tabs().tabText(tab).toStdU16String());
        return texts;
    }

    std::vector<std::u16string> RowIds() {
        std::vector<std::u16string> ids;
        for (int row = 0; row < List().Rows().rowCount(); ++row)
            ids.push_back(window_->BookIdOfRow(row));
        return ids;
    }

    // Selects a tab as the user's click does.
    void ClickTab(int tab) { Tabs().setCurrentIndex(tab); }

    std::vector<std::u16string> IdsOf(const BookRecords& books) {
        std::vector<std::u16string> ids;
        for (const BookRecord& book : books) ids.push_back(book.ID);
        return ids;
    }

    const ShelfRecord& ShelfAt(int position) {
        return *std::next(window_->State().ShelfList.begin(), position - 1);
    }

    // What the shelf data file holds now.
    ShelfRecords StoredShelves() {
        struct Quiet : ShelfLoadSink {
            void AddShelfTab(const std::u16string&) override {}
            ImageHandle CoverFor(const std::u16string&) override { return 0; }
        } sink;
        ShelfRecords shelves;
        LoadShelfData(Folder() + u"tomeshel.dat", shelves, sink);
        return shelves;
    }

    std::vector<std::u16string> StoredNames() {
        std::vector<std::u16string> names;
        for (const ShelfRecord& shelf : StoredShelves()) names.push_back(shelf.name);
        return names;
    }

    // A step for the name dialog: types the name and presses a button.
    static ScriptedModals::Step TypeName(const std::u16string& name,
                                         const char* button = "createButton") {
        return [name, button](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdU16String(name));
            auto* press = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(press, nullptr);
            press->click();
        };
    }
};

// A fetched book with a title and a comment of its own.
inline BookRecord Titled(const std::u16string& id) {
    BookRecord record = Book(id, u"題 " + id);
    record.comment = u"感想 " + id + u"\r\n二行目";
    return record;
}

inline ShelfRecord ShelfOf(const std::u16string& name, const std::vector<std::u16string>& ids,
                           int scrolly = 0) {
    ShelfRecord shelf{name, {}, scrolly};
    for (const std::u16string& id : ids) shelf.books.push_back(Titled(id));
    return shelf;
}
