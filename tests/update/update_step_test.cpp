#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fetch/book_data_file.h"
#include "fetch/book_id.h"
#include "fetch/cover_cache.h"
#include "fetch/https_client.h"
#include "fetch/kept_comment.h"
#include "fetch/refetch.h"
#include "fetch/store_hosts.h"
#include "fetch/update_engine.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/image_library.h"
#include "tests/support/file_bytes.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"

namespace {

namespace fs = std::filesystem;

// Records what a step asks of the window.
class FakeView : public UpdateView {
public:
    int tab = 0;
    std::vector<std::u16string> rowsTopFirst;  // IDs as the list shows them, top row first
    std::vector<std::u16string> changed;       // rows shown anew in place, in order
    int splashHides = 0;

    int SelectedTab() const override { return tab; }
    void InsertBookRow(const BookRecord& record) override {
        rowsTopFirst.insert(rowsTopFirst.begin(), record.ID);
    }
    void HideSplash() override { ++splashHides; }
    void ShowChangedBook(const BookRecord& record) override { changed.push_back(record.ID); }
};

BookRecord Book(const std::u16string& id) {
    BookRecord record;
    record.ID = id;
    return record;
}

// What the store sends for a page it does not have, with the status that goes with it.
const std::u16string kNotFoundPage =
    u"<html><head><title>Amazon.co.jp: ページが見つかりません</title></head>"
    u"<body>お探しのページは見つかりません</body></html>";

std::vector<std::u16string> Ids(std::initializer_list<std::u16string> ids) { return ids; }

// A program folder with data/ and thumb/ in a fresh temporary folder, and the store's hosts
// pointed at a local TLS store that the client trusts.
class UpdateStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own, also when other builds run the same tests at once.
        root_ = fs::temp_directory_path() /
                ("tomeshel-update-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "thumb");
        OverrideProgramFolder(root_.u16string());
        ReleaseCoverCache();
        host_ = store_.Host();
        StoreHost = host_;
        ImageHost = host_;
        SetTrustedCertificateFile(store_.CaFile());
    }

    void TearDown() override {
        ReleaseCoverCache();
        OverrideProgramFolder(u"");
        SetTrustedCertificateFile("");
        fs::remove_all(root_);
    }

    // A book fetched in an earlier run: its data file and cover file.
    void StoreBook(const std::u16string& id, const std::u16string& title) {
        fs::create_directories(root_ / "data" / fs::path(id));
        WriteBytes(root_ / "data" / fs::path(id) / "data.txt",
                   Utf8(u"headline = " + title + u" | 著者\r\ntitle = " + title +
                        u"\r\nnumber = 2\r\nauthor = 著者\r\n\r\nthumburl = \r\ncomment = \r\n"));
        WriteBytes(root_ / "thumb" / (fs::path(id).string() + ".jpg"), JpegBytes(12, 16, Qt::blue));
    }

    // A book fetched in an earlier run whose cover download failed: its data file names the
    // cover's address on the store, and there is no cover file.
    void StoreBookWithoutCoverFile(const std::u16string& id) {
        fs::create_directories(BookDir(id));
        WriteBytes(BookDir(id) / "data.txt",
                   Utf8(u"headline = 表紙なし\r\ntitle = 表紙なし\r\nnumber = 1\r\nauthor = 著者\r\n\r\n"
                        u"thumburl = https://" + host_ + u"/images/I/" + id +
                        u".jpg\r\ncomment = \r\n"));
    }

    // The store's product page of a book and its cover.
    std::string ServeBook(const std::u16string& id, const std::u16string& title,
                          const std::u16string& author, int volume) {
        const std::string cover = JpegBytes(12, 16, Qt::red);
        const std::u16string coverPath = u"/images/I/" + id + u".jpg";
        const std::u16string page =
            u"<html><head><title>" + title + u" " + IntToText(volume) + u" | " + author +
            u" | 本</title></head><body><a href='/series?ref_=series_rw_dp_labf'>" + title +
            u"</a> (全9冊) の<b>" + IntToText(volume) +
            u"冊目</b><img alt=\"[表紙]\" src=\"https://" + host_ + coverPath +
            u"\"></body></html>";
        store_.ServeBody("/dp/" + Utf8(id), Utf8(page), 200);
        store_.ServeBody(Utf8(coverPath), cover, 200);
        return cover;
    }

    fs::path BookDir(const std::u16string& id) const { return root_ / "data" / fs::path(id); }
    fs::path CoverFile(const std::u16string& id) const {
        return root_ / "thumb" / (fs::path(id).string() + ".jpg");
    }

    LocalStore store_;
    fs::path root_;
    std::u16string host_;
};

// First and third stored, the second never fetched: the first step loads the first and
// fetches the second, the next step loads the third and reports that nothing is left.
TEST_F(UpdateStepTest, LoadsStoredBooksUpToTheFirstUnfetchedAndFetchesIt) {
    StoreBook(u"B000000001", u"月影の庭");
    ServeBook(u"B000000002", u"風の回廊", u"青木 透", 3);
    StoreBook(u"B000000003", u"雪解けの駅");
    BookRecords books{Book(u"B000000001"), Book(u"B000000002"), Book(u"B000000003")};
    FakeView view;

    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000002", u"B000000001"}));
    EXPECT_EQ(view.splashHides, 1);
    auto it = books.begin();
    EXPECT_EQ(it->getted, 1);
    EXPECT_EQ(it->isnew, 0);
    EXPECT_EQ(it->title, u"月影の庭");
    EXPECT_NE(it->cover, 0u);
    ++it;
    EXPECT_EQ(it->getted, 1);
    EXPECT_EQ(it->isnew, 1);
    ++it;
    EXPECT_EQ(it->getted, 0);

    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000003", u"B000000002", u"B000000001"}));
    EXPECT_EQ(view.splashHides, 2);
    EXPECT_EQ(books.back().getted, 1);
    EXPECT_EQ(books.back().title, u"雪解けの駅");
    EXPECT_EQ(store_.RequestCount(), 2);  // the second book's page and cover
}

// What a fetch leaves: the parsed fields in memory and in the data file, the cover file as
// the image host sent it, and no page file.
TEST_F(UpdateStepTest, FetchWritesTheParsedPageAndTheCover) {
    const std::string cover = ServeBook(u"B00000000A", u"星降る街の図書館", u"春野 ことり", 4);
    BookRecords books{Book(u"B00000000A")};
    FakeView view;

    EXPECT_TRUE(UpdateStep(books, view));

    const BookRecord& book = books.front();
    EXPECT_EQ(book.headline, u"星降る街の図書館 4 | 春野 ことり | 本");
    EXPECT_EQ(book.title, u"星降る街の図書館");
    EXPECT_EQ(book.number, 4);
    EXPECT_EQ(book.author, u"春野 ことり");
    EXPECT_EQ(book.thumburl, u"https://" + host_ + u"/images/I/B00000000A.jpg");
    EXPECT_EQ(ReadBytes(BookDir(u"B00000000A") / "data.txt"),
              Utf8(u"headline = 星降る街の図書館 4 | 春野 ことり | 本\r\n"
                   u"title = 星降る街の図書館\r\nnumber = 4\r\nauthor = 春野 ことり\r\n\r\n"
                   u"thumburl = https://" +
                   host_ + u"/images/I/B00000000A.jpg\r\ncomment = \r\n"));
    EXPECT_FALSE(fs::exists(BookDir(u"B00000000A") / "html.txt"));
    EXPECT_EQ(ReadBytes(CoverFile(u"B00000000A")), cover);
    EXPECT_NE(book.cover, 0u);
    EXPECT_EQ(GetImageInfo(book.cover).width, 12);

    // The next step finds nothing left.
    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B00000000A"}));
}

// A fetch that brings nothing (store down, or a server error) leaves the book unfetched and
// the splash up; the next step tries the same book again.
TEST_F(UpdateStepTest, FailedFetchIsTriedAgainAtTheNextStep) {
    struct Case {
        const char* name;
        bool storeDown;
    };
    for (const Case& c : {Case{"store down", true}, Case{"server error", false}}) {
        SCOPED_TRACE(c.name);
        const std::u16string id = c.storeDown ? u"B0000000D1" : u"B0000000E1";
        StoreBook(u"B0000000S1", u"白い灯台");
        BookRecords books{Book(u"B0000000S1"), Book(id), Book(u"B0000000S1")};
        FakeView view;
        if (c.storeDown) {
            StoreHost = u"localhost:1";  // nothing listens there
        } else {
            store_.ServeBody("/dp/" + Utf8(id), "<html>busy</html>", 503);
        }

        EXPECT_TRUE(UpdateStep(books, view));
        EXPECT_EQ(view.rowsTopFirst, Ids({u"B0000000S1"}));
        EXPECT_EQ(view.splashHides, 0);
        EXPECT_EQ(std::next(books.begin())->getted, 0);
        EXPECT_FALSE(fs::exists(BookDir(id) / "data.txt"));

        StoreHost = host_;
        ServeBook(id, u"夜明けの船", u"港 さやか", 1);
        EXPECT_TRUE(UpdateStep(books, view));
        EXPECT_EQ(view.rowsTopFirst, Ids({id, u"B0000000S1"}));
        EXPECT_EQ(view.splashHides, 1);
        EXPECT_TRUE(fs::exists(BookDir(id) / "data.txt"));

        EXPECT_FALSE(UpdateStep(books, view));
        EXPECT_EQ(view.rowsTopFirst, Ids({u"B0000000S1", id, u"B0000000S1"}));
        ReleaseCoverCache();
    }
}

// A library fetched completely in earlier runs is shown by the first step, which reports that
// nothing is left; rows go in at the top, so they show in reverse order. An empty library
// ends the same way.
TEST_F(UpdateStepTest, EveryBookStoredEndsAtOnce) {
    StoreBook(u"B000000001", u"一");
    StoreBook(u"B000000002", u"二");
    StoreBook(u"B000000003", u"三");
    BookRecords books{Book(u"B000000001"), Book(u"B000000002"), Book(u"B000000003")};
    FakeView view;

    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000003", u"B000000002", u"B000000001"}));
    EXPECT_EQ(view.splashHides, 1);

    // Books already in memory are passed over without a second row.
    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst.size(), 3u);

    BookRecords none;
    FakeView empty;
    EXPECT_FALSE(UpdateStep(none, empty));
    EXPECT_EQ(empty.splashHides, 1);
}

// While a shelf tab is selected, books are loaded and fetched but get no row.
TEST_F(UpdateStepTest, ShelfTabGetsNoRows) {
    StoreBook(u"B000000001", u"一");
    ServeBook(u"B000000002", u"二", u"作者", 1);
    BookRecords books{Book(u"B000000001"), Book(u"B000000002")};
    FakeView view;
    view.tab = 2;

    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_TRUE(view.rowsTopFirst.empty());
    EXPECT_EQ(books.front().getted, 1);
    EXPECT_EQ(books.back().getted, 1);
    EXPECT_EQ(view.splashHides, 1);
}

// An ID that can name no file is passed over: no row, no fetch, no file; the books behind
// it are loaded and fetched as usual, and a list of such books alone ends the update.
TEST_F(UpdateStepTest, BookWhoseIdNamesNoFileIsPassedOver) {
    StoreBook(u"B000000001", u"一");
    ServeBook(u"B000000002", u"二", u"作者", 1);
    const std::u16string unsafe[] = {u"../../evil", u"B0\nX00000", u"..", u"a\\b"};
    BookRecords books;
    for (const auto& id : unsafe) books.push_back(Book(id));
    books.push_back(Book(u"B000000001"));
    books.push_back(Book(u"B000000002"));
    FakeView view;

    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000002", u"B000000001"}));
    EXPECT_FALSE(UpdateStep(books, view));

    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) entries.push_back(entry);
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        EXPECT_TRUE(name == "data" || name == "thumb" || name.rfind("B00000000", 0) == 0 ||
                    name == "data.txt")
            << entry;
    }
    EXPECT_FALSE(fs::exists(root_.parent_path() / "evil"));

    BookRecords onlyUnsafe{Book(u"../x"), Book(u"")};
    FakeView other;
    EXPECT_FALSE(UpdateStep(onlyUnsafe, other));
    EXPECT_TRUE(other.rowsTopFirst.empty());
}

// A book whose data file cannot be written stays fetched for this run: later steps pass it
// over instead of fetching it and adding its row again, and reach the books behind it.
TEST_F(UpdateStepTest, BookWhoseDataFileCannotBeWrittenIsNotFetchedAgain) {
    ServeBook(u"B000000001", u"一", u"作者", 1);
    StoreBook(u"B000000002", u"二");
    BookRecords books{Book(u"B000000001"), Book(u"B000000002")};
    FakeView view;

    {
        ScopedWriteFault diskFull(0);
        EXPECT_TRUE(UpdateStep(books, view));
    }
    ASSERT_FALSE(fs::exists(BookDir(u"B000000001") / "data.txt"));
    EXPECT_EQ(books.front().getted, 1);

    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000002", u"B000000001"}));
    EXPECT_EQ(store_.RequestCount(), 2);  // the page and the cover, once
}

// A folder whose first ten characters hold a space gives an ID that cannot go into a
// request: it is passed over like an unsafe one, so the books behind it are loaded and
// fetched, the splash goes and the update ends. With a data file of its own (typed in by
// hand) it is loaded like any stored book.
TEST_F(UpdateStepTest, IdThatCannotMakeARequestIsPassedOver) {
    StoreBook(u"B000000001", u"一");
    ServeBook(u"B000000002", u"二", u"作者", 1);
    StoreBook(u"Notes 2024", u"手入力");
    BookRecords books{Book(u"My Clippin"), Book(u"B000000001"), Book(u"B000000002"),
                      Book(u"Notes 2024")};
    FakeView view;

    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000002", u"B000000001"}));
    EXPECT_EQ(view.splashHides, 1);

    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst, Ids({u"Notes 2024", u"B000000002", u"B000000001"}));
    EXPECT_EQ(books.front().getted, 0);
    EXPECT_EQ(store_.RequestCount(), 2);  // the second book's page and cover
}

// A book whose fetch keeps failing is tried at the next step, as any failure, but after three
// failures running it waits behind the books still waiting, and the stored books behind it
// get their rows. Books that keep failing then take turns, one a step.
TEST_F(UpdateStepTest, BookThatKeepsFailingWaitsBehindTheOthers) {
    store_.ServeBody("/dp/B0000000F1", "<html>busy</html>", 503);
    store_.ServeBody("/dp/B0000000F2", "<html>busy</html>", 503);
    ServeBook(u"B000000002", u"二", u"作者", 1);
    StoreBook(u"B000000003", u"三");
    BookRecords books{Book(u"B0000000F1"), Book(u"B0000000F2"), Book(u"B000000002"),
                      Book(u"B000000003")};
    FakeView view;
    auto pageRequests = [this] {
        std::vector<std::string> pages;
        for (const std::string& request : store_.Requests()) {
            const std::size_t at = request.find("/dp/");
            if (at != std::string::npos) pages.push_back(request.substr(at + 4, 10));
        }
        return pages;
    };

    for (int step = 0; step < 6; ++step) EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_TRUE(view.rowsTopFirst.empty());
    EXPECT_EQ(view.splashHides, 0);

    EXPECT_TRUE(UpdateStep(books, view));  // both failing books wait: the good one's turn
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000002"}));
    EXPECT_EQ(view.splashHides, 1);

    EXPECT_TRUE(UpdateStep(books, view));  // the stored book behind them, then a failing one
    EXPECT_EQ(view.rowsTopFirst, Ids({u"B000000003", u"B000000002"}));
    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_EQ(pageRequests(),
              (std::vector<std::string>{"B0000000F1", "B0000000F1", "B0000000F1", "B0000000F2",
                                        "B0000000F2", "B0000000F2", "B000000002", "B0000000F1",
                                        "B0000000F2"}));

    // Once the store answers, the book that waited behind is fetched and the update ends.
    ServeBook(u"B0000000F1", u"一", u"作者", 1);
    ServeBook(u"B0000000F2", u"二", u"作者", 2);
    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_FALSE(UpdateStep(books, view));
    EXPECT_EQ(view.rowsTopFirst.size(), 4u);
}

// A stored book whose cover file is missing (its download failed in an earlier run) gets one
// more download in a step that fetches no page, also when its cover was looked up before
// (as reading the shelves does); a download that fails again is not repeated in this run.
TEST_F(UpdateStepTest, StoredBookWithoutCoverFileGetsItsCoverDownloaded) {
    for (const bool served : {true, false}) {
        SCOPED_TRACE(served ? "cover served" : "cover missing on the store");
        const std::u16string id = served ? u"B0000000C1" : u"B0000000C2";
        StoreBookWithoutCoverFile(id);
        ServeBook(u"B000000002", u"二", u"作者", 1);
        if (served) {
            store_.ServeBody(Utf8(u"/images/I/" + id + u".jpg"), JpegBytes(12, 16, Qt::green),
                             200, "image/jpeg");
        } else {
            store_.ServeBody(Utf8(u"/images/I/" + id + u".jpg"), "gone", 404);
        }
        EXPECT_EQ(LoadCover(id, u"", u""), 0u);
        BookRecords books{Book(id), Book(u"B000000002")};
        FakeView view;
        const int before = store_.RequestCount();

        EXPECT_TRUE(UpdateStep(books, view));  // the page and the cover of the second book
        EXPECT_EQ(store_.RequestCount() - before, 2);
        EXPECT_EQ(books.front().cover, 0u);

        EXPECT_TRUE(UpdateStep(books, view));  // no page left to fetch: the missing cover
        EXPECT_EQ(store_.RequestCount() - before, 3);
        EXPECT_EQ(fs::exists(CoverFile(id)), served);
        EXPECT_EQ(books.front().cover != 0u, served);
        EXPECT_EQ(LoadCover(id, u"", u"") != 0u, served);

        EXPECT_FALSE(UpdateStep(books, view));
        EXPECT_EQ(store_.RequestCount() - before, 3);
        ReleaseCoverCache();
        fs::remove(CoverFile(u"B000000002"));
        fs::remove_all(BookDir(u"B000000002"));
    }
}

// The All tab sorted between two parts of a step's landing (here turned over, which moves
// the records as a sort does): every stored book still lands on its own record, a book
// listed twice on both of its records, and each gets its row once.
TEST_F(UpdateStepTest, AllListReorderedBetweenTwoPartsOfALandingLosesNoBook) {
    constexpr int kBooks = 4000;
    BookRecords books;
    for (int i = 0; i < kBooks; ++i) {
        const std::u16string number = IntToText(i);
        const std::u16string id = u"B" + std::u16string(9 - number.size(), u'0') + number;
        fs::create_directories(BookDir(id));
        WriteBytes(BookDir(id) / "data.txt", Utf8(u"title = 題 " + number + u"\r\n"));
        books.push_back(Book(id));
    }
    books.push_back(Book(u"B000003000"));  // a second folder of the same book
    std::vector<StepBook> plan = PlanStep(books);
    std::vector<StepEvent> events;
    StepStop stop;
    ASSERT_EQ(RunStep(
                  plan, [&](StepEvent&& event) { events.push_back(std::move(event)); }, stop),
              std::optional<bool>(false));
    FakeView view;
    StepLanding landing(books, view);

    const std::size_t firstPart = events.size() / 3;
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (k == firstPart) books.reverse();
        landing.Apply(std::move(events[k]));
    }
    for (const BookRecord& record : books) {
        EXPECT_EQ(record.getted, 1) << Utf8(record.ID);
        EXPECT_EQ(record.title, u"題 " + IntToText(std::stoi(Utf8(record.ID).substr(1))));
    }
    EXPECT_EQ(view.rowsTopFirst.size(), books.size());
}

// A cover whose connection ends before its announced length is no cover: no cover file is
// kept (the next start tries again), the book is fetched all the same.
TEST_F(UpdateStepTest, CoverCutShortOfItsLengthIsNotKept) {
    ServeBook(u"B0000000K1", u"切れた表紙", u"作者", 1);
    const std::string cover = JpegBytes(300, 400, Qt::red, 100);
    store_.ServeCutBody("/images/I/B0000000K1.jpg", cover, cover.size() * 6 / 10);
    BookRecords books{Book(u"B0000000K1")};
    FakeView view;

    EXPECT_TRUE(UpdateStep(books, view));
    EXPECT_EQ(books.front().getted, 1);
    EXPECT_TRUE(fs::exists(BookDir(u"B0000000K1") / "data.txt"));
    EXPECT_FALSE(fs::exists(CoverFile(u"B0000000K1")));
    EXPECT_EQ(books.front().cover, 0u);
}

// A page the store answers with 404 or 410 is its error page and describes no book: the book
// counts as fetched for this run (it gets its row, the splash goes, no second request), but
// nothing of the page reaches its fields, no data file is written, no cover is asked for, and
// a comment kept through a restart stays kept for a later fetch. Whether the reading app's
// catalogue knows the book changes none of that. The same page with 200 is parsed.
TEST_F(UpdateStepTest, PageAnsweredAsGoneDescribesNothing) {
    struct Case {
        int status;
        bool noted;  // the catalogue knows the book
    };
    const auto note = std::make_shared<const CatalogueNote>(
        CatalogueNote{u"目録の題", u"", u"目録の著者", u"", u""});
    int n = 0;
    for (const Case& c :
         {Case{404, false}, Case{410, false}, Case{404, true}, Case{410, true}, Case{200, true}}) {
        SCOPED_TRACE(testing::Message() << c.status << (c.noted ? " noted" : ""));
        const bool gone = c.status != 200;
        const std::u16string id = u"B0000000G" + IntToText(++n);
        ASSERT_TRUE(KeepComment(*BookId::From(id), u"あとで読む"));
        store_.ServeBody("/dp/" + Utf8(id), Utf8(kNotFoundPage), c.status);
        BookRecords books{Book(id)};
        books.front().downloaddate = u"2026/12/01 10:00:00";
        if (c.noted) books.front().catalogue = note;
        const BookRecord planned = books.front();
        FakeView view;
        const int before = store_.RequestCount();

        EXPECT_TRUE(UpdateStep(books, view));
        const BookRecord& book = books.front();
        EXPECT_EQ(book.getted, 1);
        EXPECT_EQ(book.isnew, gone ? 0 : 1);
        // A book the catalogue knows has its row already, which shows the landing in place.
        const std::vector<std::u16string> none;
        EXPECT_EQ(view.rowsTopFirst, c.noted ? none : Ids({id}));
        EXPECT_EQ(view.changed, c.noted ? Ids({id}) : none);
        EXPECT_EQ(view.splashHides, 1);
        EXPECT_EQ(book.catalogue, planned.catalogue);
        EXPECT_EQ(book.downloaddate, planned.downloaddate);
        if (gone) {
            EXPECT_EQ(book.headline, planned.headline);
            EXPECT_EQ(book.title, planned.title);
            EXPECT_EQ(book.author, planned.author);
            EXPECT_EQ(book.number, planned.number);
            // The comment typed on it, which still waits for a fetch, shows with its row.
            EXPECT_EQ(book.comment, u"あとで読む");
            EXPECT_FALSE(fs::exists(BookDir(id) / "data.txt"));
            EXPECT_EQ(KeptComment(*BookId::From(id)), std::optional<std::u16string>(u"あとで読む"));
        } else {
            EXPECT_EQ(book.title, u"Amazon.co.jp: ページが見つかりません");
            EXPECT_EQ(ReadBytes(BookDir(id) / "data.txt"),
                      Utf8(u"headline = Amazon.co.jp: ページが見つかりません\r\n"
                           u"title = Amazon.co.jp: ページが見つかりません\r\nnumber = 1\r\n"
                           u"author = \r\n\r\nthumburl = \r\ncomment = あとで読む\r\n"));
            EXPECT_EQ(KeptComment(*BookId::From(id)), std::nullopt);
        }
        EXPECT_FALSE(fs::exists(BookDir(id) / "html.txt"));
        EXPECT_FALSE(fs::exists(CoverFile(id)));

        EXPECT_FALSE(UpdateStep(books, view));  // nothing left: the page is not asked for again
        EXPECT_EQ(store_.RequestCount() - before, 1);
        EXPECT_EQ(view.rowsTopFirst, c.noted ? none : Ids({id}));
        ReleaseCoverCache();
    }
}

// The re-fetch of one book: a 404 or 410 answer is no page, so the book, its data file (its
// comment included) and its row stay as they were, as after a failed fetch. A 200 answer
// gives the page.
TEST_F(UpdateStepTest, RefetchOfAPageAnsweredAsGoneGivesNoPage) {
    int n = 0;
    for (const int status : {404, 410, 200}) {
        SCOPED_TRACE(status);
        const std::u16string id = u"B0000000R" + IntToText(++n);
        fs::create_directories(BookDir(id));
        const std::string stored = Utf8(
            u"headline = 潮騒の町 | 渚 ゆう | 本\r\ntitle = 潮騒の町\r\nnumber = 2\r\n"
            u"author = 渚 ゆう\r\n\r\nthumburl = \r\ncomment = 二巻まで読んだ\r\n");
        WriteBytes(BookDir(id) / "data.txt", stored);
        store_.ServeBody("/dp/" + Utf8(id), Utf8(kNotFoundPage), status);

        const std::optional<std::u16string> page = FetchProductPage(*BookId::From(id));

        EXPECT_EQ(store_.RequestCount(), n);
        EXPECT_EQ(page,
                  status == 200 ? std::optional<std::u16string>(kNotFoundPage) : std::nullopt);
        EXPECT_EQ(ReadBytes(BookDir(id) / "data.txt"), stored);
        EXPECT_FALSE(fs::exists(BookDir(id) / "html.txt"));
    }
}

// Which book a step fetches. The books the reading app's catalogue does not know come first:
// the user sees no row for them yet. A book the catalogue knows is fetched only when no such
// book waits; its step loads every stored book first (the catalogue's books have their rows,
// so the splash goes before its fetch). A book that kept failing waits behind all of them,
// whether the catalogue knows it or not. Loads land in list order.
TEST_F(UpdateStepTest, BooksTheCatalogueDoesNotKnowAreFetchedFirst) {
    struct Entry {
        // 'S' stored, 'C' stored without its cover file, 'U' never fetched and unknown to the
        // catalogue, 'N' never fetched and known to it
        char kind;
        int failures = 0;
    };
    struct Case {
        const char* name;
        std::vector<Entry> books;  // IDs B000000001, B000000002, ... in this order
        std::vector<std::string> events;
        bool more;
    };
    const Case cases[] = {
        {"no catalogue notes: the first never fetched",
         {{'S'}, {'U'}, {'U'}},
         {"load 1", "fetch 2", "splash"},
         true},
        {"an unknown book behind known ones",
         {{'N'}, {'S'}, {'N'}, {'U'}, {'S'}},
         {"load 2", "fetch 4", "splash"},
         true},
        {"only known books: the first, after every load",
         {{'S'}, {'N'}, {'N'}, {'S'}},
         {"load 1", "load 4", "splash", "fetch 2"},
         true},
        {"an unknown book failing less than three times still comes first",
         {{'N'}, {'U', 2}},
         {"fetch 2", "splash"},
         true},
        {"an unknown book that kept failing waits behind a known one",
         {{'U', 3}, {'N'}, {'S'}},
         {"load 3", "splash", "fetch 2"},
         true},
        {"a known book that kept failing waits behind another known one",
         {{'N', 3}, {'N'}},
         {"splash", "fetch 2"},
         true},
        {"of the books that kept failing, the one tried least",
         {{'N', 4}, {'U', 3}},
         {"splash", "fetch 2"},
         true},
        {"a known book before a missing cover",
         {{'C'}, {'N'}},
         {"load 1", "splash", "fetch 2"},
         true},
        {"nothing to fetch", {{'S'}, {'S'}}, {"load 1", "load 2", "splash"}, false},
    };
    const auto note = std::make_shared<const CatalogueNote>(
        CatalogueNote{u"目録の題", u"", u"目録の著者", u"", u""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookRecords books;
        for (std::size_t k = 0; k < c.books.size(); ++k) {
            const std::u16string id = u"B00000000" + IntToText(static_cast<int>(k + 1));
            BookRecord& record = books.emplace_back(Book(id));
            if (c.books[k].kind == 'S') {
                StoreBook(id, u"題");
            } else if (c.books[k].kind == 'C') {
                StoreBookWithoutCoverFile(id);
            } else {
                ServeBook(id, u"題", u"著者", 1);
                record.fetchfailures = c.books[k].failures;
                if (c.books[k].kind == 'N') record.catalogue = note;
            }
        }
        std::vector<StepBook> plan = PlanStep(books);
        std::vector<std::string> events;
        StepStop stop;
        const std::optional<bool> more = RunStep(
            plan,
            [&](StepEvent&& event) {
                const std::string which = std::to_string(event.position + 1);
                switch (event.kind) {
                    case StepEvent::Kind::StoredBookLoaded:
                        events.push_back("load " + which);
                        break;
                    case StepEvent::Kind::BookFetched:
                        events.push_back("fetch " + which);
                        break;
                    case StepEvent::Kind::SplashDone:
                        events.push_back("splash");
                        break;
                    default:
                        events.push_back("other " + which);
                        break;
                }
            },
            stop);

        EXPECT_EQ(events, c.events);
        EXPECT_EQ(more, std::optional<bool>(c.more));
        ReleaseCoverCache();
        fs::remove_all(root_ / "data");
        fs::remove_all(root_ / "thumb");
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "thumb");
    }
}

}  // namespace
