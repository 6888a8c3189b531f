#pragma once

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "support/local_store.h"
#include "window_fixture.h"

// The shell as the tests see it: every request recorded, folders really deleted, except a
// folder whose path ends with refused, which stays as a file in use would keep it.
class DeletingShell : public RecordingShell {
public:
    bool DeleteFolderTree(const std::filesystem::path& path) override;
    std::u16string refused;
    std::function<void()> beforeEach;  // called before each folder goes
};

// A window over a program folder of its own, fetching from a local store; the books are
// stored as an earlier run left them.
class DataWindowTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window with a shell that deletes for real, and runs the first update step.
    CtomeshelDlg& OpenAndLoad();
    // Opens the window the same way (a lister given or the real one) and runs no step.
    CtomeshelDlg& OpenWindow(ContentLister* lister = nullptr);

    // The product page of a book as the store serves it, and its cover.
    void ServeBook(const std::u16string& id, const std::u16string& title,
                   const std::u16string& author, int volume);

    void SelectTab(int tab);
    // Selects the row of the book in the list shown; false when it has none.
    int SelectRowOf(const std::u16string& id);
    std::u16string RowText(int row, int column);

    BookRecord& AllRecord(const std::u16string& id);
    BookRecord& ShelfRecordOf(int shelf, const std::u16string& id);  // shelf from 1

    std::filesystem::path DataFile(const std::u16string& id) const;
    std::filesystem::path ProgramPath() const;

    LocalStore store_;
    DeletingShell deletingShell_;

private:
    std::u16string storeHost_;
    std::u16string imageHost_;
};

// Runs act on the modal dialog of type D as soon as it is shown; act must end it.
template <typename D>
void WhenShown(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog shown";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->reject();
        }
    });
}
