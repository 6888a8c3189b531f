#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>

#include "data_window_fixture.h"
#include "dialogs/direct_input_dlg.h"
#include "fetch/book_data_file.h"
#include "fetch/kept_comment.h"
#include "platform/atomic_file.h"
#include "platform/catalogue_xml.h"
#include "support/file_bytes.h"
#include "support/jpeg_bytes.h"
#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "session/content_watch.h"
#include "ui/row_key.h"
#include "ui/search_field.h"

namespace {

namespace fs = std::filesystem;

const char16_t kStored[] = u"B000000001";    // fetched in an earlier run
const char16_t kKnown[] = u"B000000002";     // not fetched, in the catalogue
const char16_t kUnknown[] = u"B000000003";   // not fetched, not in the catalogue
const char16_t kPersonal[] = u"B000000004";  // not fetched, a personal document there

std::string Entry(const char* asin, const char* type, const std::string& inner) {
    return std::string("<meta_data><ASIN>") + asin + "</ASIN>" + inner + "<cde_contenttype>" +
           type + "</cde_contenttype></meta_data>";
}

std::string Catalogue(const std::string& title, bool withKnown = true) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<response><sync_time>1</sync_time>"
        "<cache_metadata><version>1</version></cache_metadata><add_update_list>";
    if (withKnown)
        xml += Entry("B000000002", "EBOK",
                     "<title pronunciation=\"カンジノホン\">" + title +
                         "</title><authors><author pronunciation=\"チョシャコウ\">著者甲</author>"
                         "<author pronunciation=\"\">著者乙</author></authors>");
    xml += Entry("B000000004", "PDOC", "<title>私の文書</title>");
    xml += Entry("B0000000X9", "EBOK", "<title>フォルダにない本</title>");
    return xml + "</add_update_list></response>";
}

bool HasGreen(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.green() > 200 && colour.red() < 60 && colour.blue() < 60) return true;
        }
    return false;
}

template <typename W>
W& Child(QWidget& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    if (!widget) throw std::runtime_error(name);
    return *widget;
}

// Four books in the content folder, one of them fetched before; the reading app's cache folder
// beside them knows one unfetched book (with its cover, named in upper-case hex), a personal
// document and a book the folder does not hold.
class CatalogueWindowTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        for (const char16_t* id : {kStored, kKnown, kUnknown, kPersonal}) AddBookFolder(id);
        BookRecord stored = Book(kStored, u"保存した本");
        stored.headline = u"保存した本 | 保存した著者 | 本";
        stored.author = u"保存した著者";
        StoreBook(stored, QSize(10, 14), Qt::blue);
        cache_ = fs::path(dir_.path().toStdString()) / "cache";
        fs::create_directories(cache_ / "covers");
        WriteCatalogue(Catalogue("漢字の本"));
        std::string md5 = Md5Hex("B000000002");
        for (char& c : md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        WriteBytes(cache_ / "covers" / (md5 + ".jpg"), JpegBytes(20, 30, Qt::green));
        catalogue_ = InlineCatalogueWatch(cache_);
    }

    void WriteCatalogue(const std::string& xml) {
        WriteBytes(cache_ / "KindleSyncMetadataCache.xml", xml);
    }

    // Opens the window (its dialogs run for real) and lets the catalogue land, before any
    // update step.
    void OpenBeforeAnyStep() {
        OpenWindow();
        timers_.Advance(1);
    }

    // Serves a page whose title names no author (the store's data then give none), with the
    // cover ServeBook serves.
    void ServeWithoutAuthor(const std::u16string& id, const std::u16string& title) {
        store_.ServeBody("/dp/" + Utf8(id),
                         Utf8(u"<html><head><title>" + title +
                              u"</title></head><body><img alt=\"[表紙]\" src=\"https://" +
                              store_.Host() + u"/images/I/new-" + id + u".jpg\"></body></html>"),
                         200);
    }

    // Runs update steps until every book has its data.
    void FetchEverything() {
        timers_.Advance(kFirstUpdateDelayMs);
        for (int step = 0; step < 6; ++step) timers_.Advance(kUpdateIntervalMs);
    }

    int RowOf(const std::u16string& id) {
        const BookListModel& rows = window_->List().Rows();
        for (int row = 0; row < rows.rowCount(); ++row)
            if (BookIdOfKey(rows.Text(row, 0).toStdU16String()) == id) return row;
        return -1;
    }

    std::vector<std::u16string> RowIds() {
        std::vector<std::u16string> ids;
        const BookListModel& rows = window_->List().Rows();
        for (int row = 0; row < rows.rowCount(); ++row)
            ids.push_back(BookIdOfKey(rows.Text(row, 0).toStdU16String()));
        return ids;
    }

    fs::path cache_;
};

TEST_F(CatalogueWindowTest, EveryBookTheCatalogueKnowsHasARowBeforeAnyFetch) {
    OpenBeforeAnyStep();

    // The personal document and the book not in the folder stay out, as does the unknown book.
    ASSERT_EQ(RowIds(), std::vector<std::u16string>{kKnown});
    EXPECT_EQ(RowText(0, 1), u"漢字の本");  // UTF-8 under a single-byte declaration
    EXPECT_EQ(RowText(0, 3), u"著者甲、著者乙");
    EXPECT_FALSE(RowText(0, 4).empty());  // the folder's download date
    EXPECT_EQ(SplitRowKey(RowText(0, 0)).flag, kNoDataFlag);
    EXPECT_EQ(AllRecord(kKnown).getted, 0);

    // Typed in hiragana (or half-width katakana), the reading finds the title written in kanji.
    for (const char* needle : {"かんじの", "ｶﾝｼﾞﾉﾎﾝ", "ちょしゃこう"}) {
        SCOPED_TRACE(needle);
        window_->SearchBox().setText(QString::fromUtf8(needle));
        EXPECT_EQ(window_->List().Rows().rowCount(), 1);
    }
    window_->SearchBox().setText(QStringLiteral("べつのほん"));
    EXPECT_EQ(window_->List().Rows().rowCount(), 0);
}

// Offline, every fetch fails: the splash goes with the first screen all the same, whether the
// catalogue or the start-up index gives it, before the first step has ended.
TEST_F(CatalogueWindowTest, TheSplashGoesWithTheFirstScreenBeforeAnyFetch) {
    store_.SetMisbehaviour(LocalStore::Misbehaviour::SendNothing);
    OpenBeforeAnyStep();
    ASSERT_EQ(RowIds(), std::vector<std::u16string>{kKnown});  // the catalogue's
    EXPECT_EQ(splash_.hides, 1);
    // Online again, every book is fetched; the index is written at the close.
    store_.SetMisbehaviour(LocalStore::Misbehaviour::None);
    FetchEverything();
    window_->close();
    window_.reset();

    store_.SetMisbehaviour(LocalStore::Misbehaviour::SendNothing);
    catalogue_ = InlineCatalogueWatch();  // no catalogue this time
    AddBookFolder(u"B000000005");         // and a book to fetch, which fails
    splash_.hides = 0;
    OpenWindow();
    EXPECT_FALSE(RowIds().empty());              // the index's
    EXPECT_TRUE(timers_.IsArmed(kUpdateTimer));  // no step has run yet
    EXPECT_EQ(splash_.hides, 1);
}

// The start-up index of a library hardly fetched gives no first screen worth waiting for: the
// catalogue's rows come at once all the same.
TEST_F(CatalogueWindowTest, AnIndexOfFewBooksDoesNotHoldTheCatalogueBack) {
    OpenBeforeAnyStep();
    timers_.Advance(kFirstUpdateDelayMs);  // the stored book loads; the index is written at the close
    window_->close();
    window_.reset();
    ASSERT_TRUE(fs::exists(ProgramPath() / "tomeshel.idx"));

    OpenBeforeAnyStep();
    // (The first step may come first and ask the store for the book: its row shows the
    // catalogue's data either way.)
    EXPECT_NE(AllRecord(kKnown).catalogue, nullptr);
    EXPECT_EQ(RowText(RowOf(kKnown), 1), u"漢字の本");
}

// The store's data land over the catalogue's, field by field; the book's data file is what it
// would be without a catalogue, and the cover is the store's although the reading app's was
// drawn first.
TEST_F(CatalogueWindowTest, TheStoresDataReplaceTheCatalogueAndTheFilesAreAsWithoutIt) {
    std::string withoutCatalogue;
    for (const bool withCatalogue : {false, true}) {
        SCOPED_TRACE(withCatalogue);
        fs::remove_all(DataFile(kKnown).parent_path());
        fs::remove(ProgramPath() / "thumb" / "B000000002.jpg");
        fs::remove(ProgramPath() / "tomeshel.idx");
        catalogue_ = InlineCatalogueWatch(withCatalogue ? cache_ : fs::path());
        for (const char16_t* id : {kKnown, kUnknown, kPersonal})
            ServeBook(id, u"店の題名", u"店の著者", 2);
        ServeWithoutAuthor(kKnown, u"店の題名");
        OpenBeforeAnyStep();
        // The rows shown so far are drawn, the catalogue's cover (green) included.
        QImage shot = window_->List().viewport()->grab().toImage();
        for (int paint = 0; paint < 20 && window_->List().CoversPending(); ++paint)
            shot = window_->List().viewport()->grab().toImage();
        EXPECT_EQ(HasGreen(shot, QRect(0, 0, 60, 62)), withCatalogue);
        FetchEverything();

        const BookRecord& known = AllRecord(kKnown);
        EXPECT_EQ(known.getted, 1);
        EXPECT_EQ(known.title, u"店の題名");
        EXPECT_EQ(known.author, u"");
        EXPECT_NE(known.cover, 0u);
        const int row = RowOf(kKnown);
        ASSERT_GE(row, 0);
        EXPECT_EQ(RowText(row, 1), u"店の題名");
        EXPECT_EQ(RowText(row, 3), withCatalogue ? u"著者甲、著者乙" : u"");
        const std::string bytes = ReadBytes(DataFile(kKnown));
        if (withCatalogue) {
            EXPECT_EQ(bytes, withoutCatalogue);
        } else {
            withoutCatalogue = bytes;
        }
        window_->close();  // the start-up index it writes is removed before the next start
        window_.reset();
    }
    EXPECT_EQ(withoutCatalogue.find("漢字"), std::string::npos);
}

TEST_F(CatalogueWindowTest, ACommentWaitsForTheFetchAndTypedDataWinOverBoth) {
    ServeBook(kKnown, u"店の題名", u"店の著者", 2);
    ServeBook(kUnknown, u"店の題名", u"店の著者", 2);
    OpenBeforeAnyStep();

    // Only a comment: the book stays to be fetched, and its data file takes the comment.
    SelectRowOf(kKnown);
    WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "titleEdit").text(), QStringLiteral("漢字の本"));
        Child<QPlainTextEdit>(dialog, "commentEdit").setPlainText(QStringLiteral("まだ読まない"));
        Child<QPushButton>(dialog, "okButton").click();
    });
    window_->EditBookData();
    EXPECT_EQ(AllRecord(kKnown).getted, 0);
    EXPECT_EQ(KeptComment(*BookId::From(kKnown)), u"まだ読まない");
    EXPECT_FALSE(fs::exists(DataFile(kKnown)));
    FetchEverything();
    EXPECT_EQ(AllRecord(kKnown).title, u"店の題名");
    EXPECT_NE(ReadBytes(DataFile(kKnown)).find("comment = まだ読まない\r\n"), std::string::npos);

    // A title typed for a book shown from the catalogue is the book's own: stored, and the
    // store is not asked for the book.
    window_->close();
    window_.reset();
    fs::remove_all(DataFile(kKnown).parent_path());
    fs::remove(ProgramPath() / "tomeshel.idx");  // else the catalogue comes after the first screen
    OpenBeforeAnyStep();
    SelectRowOf(kKnown);
    WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
        Child<QLineEdit>(dialog, "titleEdit").setText(QStringLiteral("自分の題名"));
        Child<QPushButton>(dialog, "okButton").click();
    });
    window_->EditBookData();
    const std::size_t asked = store_.Requests().size();
    FetchEverything();
    EXPECT_EQ(AllRecord(kKnown).title, u"自分の題名");
    EXPECT_NE(ReadBytes(DataFile(kKnown)).find("title = 自分の題名\r\n"), std::string::npos);
    for (std::size_t k = asked; k < store_.Requests().size(); ++k)
        EXPECT_EQ(store_.Requests()[k].find("/dp/B000000002"), std::string::npos);
}

// A comment typed on a book shown from the catalogue, which is on a shelf too: every later start
// shows it in the row, on the shelf and in the dialog, OK without a change writes no file, and
// the book's fetch takes it into the data file, whereupon the kept copy goes.
TEST_F(CatalogueWindowTest, ACommentTypedBeforeTheFetchIsShownAtEveryStartUntilItIsFetched) {
    StoreShelves({ShelfRecord{u"棚", {}, 0}});
    OpenBeforeAnyStep();
    SelectRowOf(kKnown);
    WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
        Child<QPlainTextEdit>(dialog, "commentEdit").setPlainText(QStringLiteral("あとで読む"));
        Child<QPushButton>(dialog, "okButton").click();
    });
    window_->EditBookData();
    SelectRowOf(kKnown);
    window_->MoveToShelf(1);
    const fs::path kept = ProgramPath() / "data" / "B000000002.comment";
    const fs::path shelves = ProgramPath() / "tomeshel.dat";

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        window_->close();
        window_.reset();
        OpenBeforeAnyStep();
        ASSERT_GE(RowOf(kKnown), 0);
        EXPECT_EQ(RowText(RowOf(kKnown), 5), u"あとで読む");
        EXPECT_EQ(ShelfRecordOf(1, kKnown).comment, u"あとで読む");
        // A file written again, even with the same bytes, would have a time of today.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
        fs::last_write_time(kept, past);
        fs::last_write_time(shelves, past);
        const std::string keptBefore = ReadBytes(kept);
        const std::string shelvesBefore = ReadBytes(shelves);
        for (const int tab : {0, 1}) {
            SelectTab(tab);
            SelectRowOf(kKnown);
            WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
                EXPECT_EQ(Child<QPlainTextEdit>(dialog, "commentEdit").toPlainText(),
                          QStringLiteral("あとで読む"));
                Child<QPushButton>(dialog, "okButton").click();
            });
            window_->EditBookData();
        }
        SelectTab(0);
        EXPECT_EQ(ReadBytes(kept), keptBefore);
        EXPECT_EQ(ReadBytes(shelves), shelvesBefore);
        // Windows keeps a time finer than it can be set: near the past one, far from today.
        EXPECT_LT(fs::last_write_time(kept), past + std::chrono::hours(1));
        EXPECT_LT(fs::last_write_time(shelves), past + std::chrono::hours(1));
        EXPECT_FALSE(fs::exists(DataFile(kKnown)));
        EXPECT_EQ(AllRecord(kKnown).comment, u"あとで読む");
    }

    ServeBook(kKnown, u"店の題名", u"店の著者", 2);
    ServeBook(kUnknown, u"店の題名", u"店の著者", 2);
    FetchEverything();
    EXPECT_EQ(AllRecord(kKnown).title, u"店の題名");
    EXPECT_NE(ReadBytes(DataFile(kKnown)).find("comment = あとで読む\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(RowText(RowOf(kKnown), 5), u"あとで読む");
}

// A comment kept for a book's fetch shows with the book's first row, whichever way that comes:
// from the catalogue at the start or when the book's folder comes while the program runs, or
// from a page the store no longer has (the comment then waits on).
TEST_F(CatalogueWindowTest, AKeptCommentShowsWithTheBooksFirstRow) {
    for (const char* id : {"B000000002", "B000000003", "B0000000X9"})
        WriteBytes(ProgramPath() / "data" / (std::string(id) + ".comment"), "メモ");
    ServeBook(kPersonal, u"店の題名", u"店の著者", 2);
    InlineContentLister lister;
    OpenWindow(&lister);
    timers_.Advance(1);
    EXPECT_EQ(RowText(RowOf(kKnown), 5), u"メモ");
    AddBookFolder(u"B0000000X9");  // a book the catalogue knows, downloaded now
    ASSERT_TRUE(QTest::qWaitFor([this] { return timers_.IsArmed(kRescanTimer); }, 5000));
    timers_.Advance(kRescanSettleMs);
    ASSERT_GE(RowOf(u"B0000000X9"), 0);
    EXPECT_EQ(RowText(RowOf(u"B0000000X9"), 5), u"メモ");
    FetchEverything();  // the store answers neither book's page
    ASSERT_EQ(AllRecord(kUnknown).getted, 1);
    EXPECT_EQ(RowText(RowOf(kUnknown), 5), u"メモ");
    EXPECT_EQ(RowText(RowOf(kKnown), 5), u"メモ");
    EXPECT_EQ(KeptComment(*BookId::From(kUnknown)), u"メモ");
}

// A comment typed on a book shown from the catalogue while nothing could be written: the
// book's fetch takes it into the data file, and the retry of the save leaves no kept copy
// behind (a later fetch would take that back over the file's comment).
TEST_F(CatalogueWindowTest, ACommentThatCouldNotBeKeptReachesTheDataFileWithTheFetch) {
    StoreShelves({ShelfRecord{u"棚", {}, 0}});
    ServeBook(kKnown, u"店の題名", u"店の著者", 2);
    ServeBook(kUnknown, u"店の題名", u"店の著者", 2);
    OpenBeforeAnyStep();
    SelectRowOf(kKnown);
    WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
        Child<QPlainTextEdit>(dialog, "commentEdit").setPlainText(QStringLiteral("あとで読む"));
        Child<QPushButton>(dialog, "okButton").click();
    });
    {
        const ScopedWriteFault full(0);
        window_->EditBookData();
    }
    const fs::path kept = ProgramPath() / "data" / "B000000002.comment";
    ASSERT_FALSE(fs::exists(kept));
    FetchEverything();
    EXPECT_NE(ReadBytes(DataFile(kKnown)).find("comment = あとで読む\r\n"), std::string::npos);
    SelectRowOf(kKnown);
    window_->MoveToShelf(1);  // a change that saves
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_NE(ReadBytes(DataFile(kKnown)).find("comment = あとで読む\r\n"), std::string::npos);
}

// A title typed in a later run for a book whose comment waits for its fetch: the data file
// takes the comment the dialog ends with (the kept one, or none when the user cleared it), the
// kept copy goes, and a re-fetch leaves the file's comment as it is.
TEST_F(CatalogueWindowTest, ATitleTypedLaterTakesTheWaitingCommentIntoTheDataFile) {
    ServeBook(kKnown, u"店の題名", u"店の著者", 2);
    const fs::path kept = ProgramPath() / "data" / "B000000002.comment";
    for (const char16_t* comment : {u"あとで読む", u""}) {
        SCOPED_TRACE(Utf8(comment));
        fs::remove_all(DataFile(kKnown).parent_path());
        fs::remove(ProgramPath() / "tomeshel.idx");
        OpenBeforeAnyStep();
        SelectRowOf(kKnown);
        WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
            Child<QPlainTextEdit>(dialog, "commentEdit").setPlainText(QStringLiteral("あとで読む"));
            Child<QPushButton>(dialog, "okButton").click();
        });
        window_->EditBookData();
        window_->close();
        window_.reset();
        ASSERT_TRUE(fs::exists(kept));

        OpenBeforeAnyStep();
        SelectRowOf(kKnown);
        WhenShown<CDirectInputDlg>([comment](CDirectInputDlg& dialog) {
            Child<QLineEdit>(dialog, "titleEdit").setText(QStringLiteral("自分の題名"));
            // The kept comment is left as the dialog shows it, or cleared.
            if (std::u16string(comment).empty())
                Child<QPlainTextEdit>(dialog, "commentEdit").setPlainText(QString());
            Child<QPushButton>(dialog, "okButton").click();
        });
        window_->EditBookData();
        BookRecord stored;
        stored.ID = kKnown;
        ASSERT_TRUE(ReadBookDataFileIfPresent(stored));
        EXPECT_EQ(stored.title, u"自分の題名");
        EXPECT_EQ(stored.comment, comment);
        EXPECT_FALSE(fs::exists(kept));

        SelectRowOf(kKnown);
        window_->RefetchBook();
        EXPECT_EQ(AllRecord(kKnown).title, u"店の題名");
        EXPECT_EQ(AllRecord(kKnown).comment, comment);
        ASSERT_TRUE(ReadBookDataFileIfPresent(stored));
        EXPECT_EQ(stored.comment, comment);
        window_->close();
        window_.reset();
    }
}

// A book put on a shelf while it shows the catalogue's data: the shelf file stores none of
// them, a restart keeps the book on its shelf, and the store's data reach the shelf copy.
TEST_F(CatalogueWindowTest, AShelfKeepsTheBookAndTakesTheStoresDataLater) {
    StoreShelves({ShelfRecord{u"棚", {}, 0}});
    OpenBeforeAnyStep();
    SelectRowOf(kKnown);
    window_->MoveToShelf(1);
    std::string shelfFile = ReadBytes(ProgramPath() / "tomeshel.dat");
    EXPECT_NE(shelfFile.find(Utf16Le(u"list.ID = B000000002")), std::string::npos);
    EXPECT_EQ(shelfFile.find(Utf16Le(u"漢字")), std::string::npos);

    window_.reset();
    ServeBook(kKnown, u"店の題名", u"店の著者", 2);
    ServeBook(kUnknown, u"店の題名", u"店の著者", 2);
    OpenBeforeAnyStep();
    SelectTab(1);
    ASSERT_EQ(RowIds(), std::vector<std::u16string>{kKnown});
    EXPECT_EQ(RowText(0, 1), u"漢字の本");
    // A comment typed on the shelf reaches the book's data file with its fetch.
    SelectRowOf(kKnown);
    WhenShown<CDirectInputDlg>([](CDirectInputDlg& dialog) {
        Child<QPlainTextEdit>(dialog, "commentEdit").setPlainText(QStringLiteral("棚で書いた"));
        Child<QPushButton>(dialog, "okButton").click();
    });
    window_->EditBookData();
    FetchEverything();
    EXPECT_EQ(ShelfRecordOf(1, kKnown).title, u"店の題名");
    EXPECT_EQ(ShelfRecordOf(1, kKnown).getted, 1);
    EXPECT_EQ(ShelfRecordOf(1, kKnown).comment, u"棚で書いた");
    EXPECT_NE(AllRecord(kKnown).cover, 0u);  // the store's, though the comment was copied first
    EXPECT_NE(ReadBytes(DataFile(kKnown)).find("comment = 棚で書いた\r\n"), std::string::npos);
    EXPECT_EQ(RowText(0, 1), u"店の題名");
    window_->close();  // the close saves the shelves
    shelfFile = ReadBytes(ProgramPath() / "tomeshel.dat");
    EXPECT_NE(shelfFile.find(Utf16Le(u"list.title = 店の題名")), std::string::npos);
}

// Put on a shelf after books have landed (when no shelf held a book without data): the shelf's
// copy still takes the store's data when they come.
TEST_F(CatalogueWindowTest, ABookPutOnAShelfLaterTakesTheStoresDataThereToo) {
    StoreShelves({ShelfRecord{u"棚", {}, 0}});
    ServeBook(kKnown, u"店の題名", u"店の著者", 2);
    ServeBook(kUnknown, u"店の題名", u"店の著者", 2);
    OpenBeforeAnyStep();
    timers_.Advance(kFirstUpdateDelayMs);  // the first step: a book lands, no shelf lacks data
    const auto landed = [this] {
        int count = 0;
        for (const BookRecord& record : window_->State().BookList) count += record.getted;
        return count;
    };
    ASSERT_GE(landed(), 1);
    ASSERT_EQ(AllRecord(kKnown).getted, 0);
    SelectRowOf(kKnown);
    window_->MoveToShelf(1);
    FetchEverything();
    EXPECT_EQ(AllRecord(kKnown).title, u"店の題名");
    EXPECT_EQ(ShelfRecordOf(1, kKnown).title, u"店の題名");
}

// A book the store no longer sells: its page is answered 404 and describes nothing.
TEST_F(CatalogueWindowTest, ABookTheStoreDoesNotKnowShowsTheCataloguesData) {
    ServeBook(kUnknown, u"店の題名", u"店の著者", 2);
    ServeBook(kPersonal, u"店の題名", u"店の著者", 2);
    OpenBeforeAnyStep();
    FetchEverything();

    const BookRecord& known = AllRecord(kKnown);
    EXPECT_EQ(known.getted, 1);  // counted as fetched: not asked for again this run
    EXPECT_EQ(known.title, u"");
    EXPECT_FALSE(fs::exists(DataFile(kKnown)));
    EXPECT_EQ(RowText(RowOf(kKnown), 1), u"漢字の本");
}

TEST_F(CatalogueWindowTest, ACatalogueRewrittenWhileRunningIsShownUnlessHalfWritten) {
    OpenBeforeAnyStep();
    WriteCatalogue(Catalogue("新しい題名"));
    catalogue_.Look();
    EXPECT_EQ(RowText(RowOf(kKnown), 1), u"新しい題名");

    const std::string whole = Catalogue("三つ目の題名");
    WriteCatalogue(whole.substr(0, whole.size() / 2));
    catalogue_.Look();
    EXPECT_EQ(RowText(RowOf(kKnown), 1), u"新しい題名");

    WriteCatalogue(Catalogue("", false));
    catalogue_.Look();
    EXPECT_EQ(RowOf(kKnown), -1);
}

}  // namespace
