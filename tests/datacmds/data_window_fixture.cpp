/*
 * Puts a window under test on top of a local store and a shell that really deletes. SetUp points
 * the host names and the certificate file at the local store, and TearDown puts the hosts back.
 * Between them a test serves pages, opens the window with OpenWindow or OpenAndLoad, and then
 * selects rows and reads records from that window. The selecting and reading helpers go through
 * window_, so they need an open window.
 */
#include "data_window_fixture.h"

#include <QTabBar>
#include <stdexcept>

#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "library/text.h"
#include "platform/qt/desktop_shell_actions.h"
#include "support/file_bytes.h"
#include "support/jpeg_bytes.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/row_key.h"

// The request is recorded and beforeEach runs while the folder still exists, even for a folder
// that is then refused. The emptiness check matters because every path ends with an empty string.
bool DeletingShell::DeleteFolderTree(const std::filesystem::path& path) {
    RecordingShell::DeleteFolderTree(path);
    if (beforeEach) beforeEach();
    if (!refused.empty() && TextFromPath(path).ends_with(refused)) return false;
    DesktopShellActions real;
    return real.DeleteFolderTree(path);
}

void DataWindowTest::SetUp() {
    WindowTest::SetUp();
    // Saved before being replaced, so that TearDown can restore them for the next test.
    storeHost_ = StoreHost;
    imageHost_ = ImageHost;
    StoreHost = store_.Host();
    ImageHost = store_.Host();
    SetTrustedCertificateFile(store_.CaFile());
}

void DataWindowTest::TearDown() {
    WindowTest::TearDown();
    StoreHost = storeHost_;
    ImageHost = imageHost_;
    SetTrustedCertificateFile("");
}

CtomeshelDlg& DataWindowTest::OpenWindow(ContentLister* lister) {
    DialogSeams seams;
    seams.timers = &timers_;
    seams.prompter = &prompter_;
    seams.shell = &deletingShell_;
    seams.splash = &splash_;
    seams.steps = &steps_;
    seams.catalogue = &catalogue_;
    seams.contentLister = lister;
    // A window still held here would be destroyed only after the new one is constructed, so a test
    // opening a second one resets window_ first.
    window_ = std::make_unique<CtomeshelDlg>(seams);
    window_->OnInitDialog();
    return *window_;
}

CtomeshelDlg& DataWindowTest::OpenAndLoad() {
    OpenWindow();
    timers_.Advance(kFirstUpdateDelayMs);
    return *window_;
}

// Title 新しい本, volume 1 and author 著者 give the page title "新しい本 1 | 著者 | 本"; the body repeats the
// volume as 1冊目.
void DataWindowTest::ServeBook(const std::u16string& id, const std::u16string& title,
                               const std::u16string& author, int volume) {
    const std::u16string coverPath = u"/images/I/new-" + id + u".jpg";
    const std::u16string page =
        u"<html><head><title>" + title + u" " + IntToText(volume) + u" | " + author +
        u" | 本</title></head><body><a href='/series?ref_=series_rw_dp_labf'>" + title +
        u"</a> (全9冊) の<b>" + IntToText(volume) + u"冊目</b><img alt=\"[表紙]\" src=\"https://" +
        store_.Host() + coverPath + u"\"></body></html>";
    store_.ServeBody("/dp/" + Utf8(id), Utf8(page), 200);
    store_.ServeBody(Utf8(coverPath), JpegBytes(12, 16, Qt::red), 200);
}

void DataWindowTest::SelectTab(int tab) { window_->TabBar().setCurrentIndex(tab); }

// Searches only the tab now shown. A missing book records a failure without stopping the test, and
// -1 comes back with the selection untouched.
int DataWindowTest::SelectRowOf(const std::u16string& id) {
    const BookListModel& rows = window_->List().Rows();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (BookIdOfKey(rows.Text(row, 0).toStdU16String()) == id) {
            window_->List().clearSelection();
            window_->List().selectRow(row);
            return row;
        }
    }
    ADD_FAILURE() << "no row for the book";
    return -1;
}

std::u16string DataWindowTest::RowText(int row, int column) {
    return window_->List().Rows().Text(row, column).toStdU16String();
}

BookRecord& DataWindowTest::AllRecord(const std::u16string& id) {
    BookRecord* record = FindBook(window_->State().BookList, id);
    // A reference cannot say "not found", so a missing book ends the test by exception.
    if (!record) throw std::runtime_error("book not in the All list");
    return *record;
}

BookRecord& DataWindowTest::ShelfRecordOf(int shelf, const std::u16string& id) {
    BookRecord* record = FindBook(ShelfForTab(window_->State().ShelfList, shelf)->books, id);
    if (!record) throw std::runtime_error("book not on the shelf");
    return *record;
}

std::filesystem::path DataWindowTest::DataFile(const std::u16string& id) const {
    return ProgramPath() / "data" / std::filesystem::path(id) / "data.txt";
}

std::filesystem::path DataWindowTest::ProgramPath() const { return PathFromText(Folder()); }
