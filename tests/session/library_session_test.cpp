// What a scan starts anew, and when the covers look may start.
#include "session/library_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/shelf_data_file.h"

namespace {

// Hears of the shelves a scan's landing adds.
class TabsHeard : public ShelfLoadSink {
public:
    // Names are gathered over all the scans that share this sink, so a count that stays the same
    // after a later scan shows that no tab was added.
    void AddShelfTab(const std::u16string& name) override { names.push_back(name); }
    // Landing needs some handle for a cover, but no test here looks at it, so every book gets 0.
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
    std::vector<std::u16string> names;
};

// Only the ID and the date are set, as for a book known from its folder alone. The title stays
// empty, and tests that need fetched data fill it in themselves.
BookRecord Book(const std::u16string& id) {
    BookRecord book;
    book.ID = id;
    book.downloaddate = u"2020/1/1 0:00:00";
    return book;
}

// Describes a scan in which both the folder and the shelf file were read. Tests turn single flags
// off afterwards to get a failed scan. With complete false, the shelves are there but stand for
// only a part of the file.
ScannedLibrary Scanned(std::vector<std::u16string> ids, std::vector<std::u16string> shelves,
                       bool complete = true) {
    ScannedLibrary scanned;
    scanned.contentFolder = u"/content";
    scanned.listed = true;
    for (const std::u16string& id : ids) scanned.books.push_back(Book(id));
    scanned.shelvesRead = true;
    scanned.shelvesComplete = complete;
    for (const std::u16string& name : shelves) scanned.shelves.push_back(ShelfRecord{name, {}});
    return scanned;
}

// LandScan is given a shelf file path as well as the scanned shelves. This one is expected not to
// exist, so whatever shelves a test sees come from the ScannedLibrary or were held before.
const std::u16string kNoShelfFile = u"/nonexistent/tomeshel.dat";

// ShelfDataWasRead turns true with the first complete reading, and from then on the session's own
// shelves count, not those a scan carries.
TEST(LibrarySessionTest, TheShelvesOfTheFirstScanAreTakenAndLaterScansBringNoneBack) {
    LibrarySession session;
    TabsHeard tabs;
    ScannedLibrary first = Scanned({u"A", u"B"}, {u"漫画", u"小説"});
    const ScanLanded landed = session.LandScan(first, kNoShelfFile, tabs);

    EXPECT_EQ(tabs.names, (std::vector<std::u16string>{u"漫画", u"小説"}));
    EXPECT_EQ(session.lists.ShelfList.size(), 2u);
    EXPECT_TRUE(session.lists.ShelfDataWasRead);
    EXPECT_EQ(session.lists.BookList.size(), 2u);
    // The origin ties the list to the folder it was read from. It is checked for presence first
    // because it is dereferenced next.
    ASSERT_TRUE(session.schedule.listingOrigin);
    EXPECT_EQ(session.schedule.listingOrigin->contentFolder, u"/content");
    // The scan carried no index, so nothing of one may show: no landed index, none kept for the
    // first step, and no data check waiting.
    EXPECT_FALSE(landed.indexed || session.schedule.startIndex ||
                 session.schedule.dataCheckPending);

    // The user took a shelf away since: a later scan that read the file must not bring it back.
    session.lists.ShelfList.pop_back();
    ScannedLibrary later = Scanned({u"C"}, {u"漫画", u"小説"});
    session.LandScan(later, kNoShelfFile, tabs);
    // Still the two names of the first scan: the second landing called AddShelfTab for neither 漫画
    // nor 小説.
    EXPECT_EQ(tabs.names.size(), 2u);
    EXPECT_EQ(session.lists.ShelfList.size(), 1u);
    // Books are treated unlike shelves: each scan replaces the whole list, so A and B are gone and
    // only C is left.
    ASSERT_EQ(session.lists.BookList.size(), 1u);
    EXPECT_EQ(session.lists.BookList.front().ID, u"C");
}

// A partial reading gives the user the shelves it could get, yet leaves ShelfDataWasRead false,
// which keeps the file open to a later merge.
TEST(LibrarySessionTest, ShelvesReadInPartAreKeptAndTheFileIsMergedAgainLater) {
    LibrarySession session;
    TabsHeard tabs;
    ScannedLibrary broken = Scanned({u"A"}, {u"漫画"}, false);
    session.LandScan(broken, kNoShelfFile, tabs);
    EXPECT_EQ(session.lists.ShelfList.size(), 1u);
    EXPECT_FALSE(session.lists.ShelfDataWasRead);  // the close must not write over the file

    // Shelves held: the next scan merges the file (still unreadable here) and takes no copy.
    ScannedLibrary next = Scanned({u"A"}, {u"漫画"});
    // The scan brings no shelves of its own this time, so the only way to more shelves is the file
    // at the path, which cannot be read.
    next.shelvesRead = false;
    next.shelves.clear();
    session.LandScan(next, kNoShelfFile, tabs);
    // One shelf, neither lost nor doubled, and the flag stays false because the merge did not
    // succeed.
    EXPECT_EQ(session.lists.ShelfList.size(), 1u);
    EXPECT_FALSE(session.lists.ShelfDataWasRead);
}

TEST(LibrarySessionTest, AFolderNotListedLeavesAnEmptyListAndSaysSo) {
    LibrarySession session;
    TabsHeard tabs;
    // A book from before the failed scan, to show that the old list is emptied and not kept.
    session.lists.BookList.push_back(Book(u"A"));
    // The shelf reading itself went well here. Only the folder listing fails, and that alone is
    // enough to keep 漫画 from being taken.
    ScannedLibrary missed = Scanned({}, {u"漫画"});
    missed.listed = false;
    const ScanLanded landed = session.LandScan(missed, kNoShelfFile, tabs);
    EXPECT_TRUE(session.trouble.scanMissedFolder);
    EXPECT_TRUE(session.lists.BookList.empty());
    EXPECT_TRUE(session.lists.ShelfList.empty());  // shelves come only with their books
    EXPECT_FALSE(session.lists.ShelfDataWasRead);
    EXPECT_FALSE(session.schedule.listingOrigin);
    EXPECT_FALSE(landed.indexed);
}

// An index in a scan lets the first step start from stored data, but what it says is still to be
// checked: the book data in both cases, the folder listing only when the list itself came from the
// index.
TEST(LibrarySessionTest, TheIndexReadServesTheFirstStepAndItsListIsCheckedAgainstTheFolder) {
    const std::u16string program = u"/program";
    BookRecords fetched{Book(u"B000000001")};
    fetched.front().getted = 1;
    fetched.front().title = u"題";
    fetched.front().datastamp = {10, 1700000000};  // read from its data file
    // The index is written and parsed back with the same program path, so the cases below use one
    // that has been through its stored form.
    std::optional<StartIndex> index = ParseStartIndex(StartIndexBytes(fetched, program), program);
    ASSERT_TRUE(index);

    struct Case {
        std::size_t listed;
        bool fromIndex;
        bool showsMost;
    };
    // One book is indexed in both cases. Of 2 listed books that is half and counts as showing
    // most; of 3 it is a third and does not.
    for (const Case& c : {Case{2, true, true}, Case{3, false, false}}) {
        LibrarySession session;
        TabsHeard tabs;
        std::vector<std::u16string> ids{u"B000000001", u"B000000002", u"B000000003"};
        // Cuts the three IDs to the first c.listed, so B000000001, the indexed book, is in the
        // list in both cases.
        ids.resize(c.listed);
        ScannedLibrary scanned = Scanned(ids, {});
        scanned.index = *index;
        scanned.indexedBooks = 1;
        // It is the presence of the pointer that marks a list taken from the index. The dates it
        // points to are empty here, and the listing check is still pending afterwards.
        if (c.fromIndex) scanned.fromIndex = std::make_shared<const KnownFolderDates>();
        const ScanLanded landed = session.LandScan(scanned, kNoShelfFile, tabs);
        EXPECT_TRUE(landed.indexed);
        EXPECT_EQ(landed.indexShowsMost, c.showsMost) << c.listed;
        ASSERT_TRUE(session.schedule.startIndex);
        EXPECT_NE(session.schedule.startIndex->Find(u"B000000001"), nullptr);
        EXPECT_TRUE(session.schedule.dataCheckPending);
        EXPECT_EQ(session.schedule.listingCheckPending, c.fromIndex);
    }
}

// Every field is first set away from the value expected after StartScanRound, or to the one that
// must survive, so that a field forgotten by the reset or wrongly cleared by it shows up.
TEST(LibrarySessionTest, AScanStartsTheScheduleAnewAndKeepsWhatARunDoesOnce) {
    LibrarySession session;
    UpdateSchedule& schedule = session.schedule;
    schedule.stopAfterScan = true;
    schedule.startIndexAsked = true;
    schedule.checkDue = true;
    schedule.dataCheckPending = true;
    schedule.checkLanding = true;
    schedule.indexLanded = true;
    schedule.leftoversDue = false;
    schedule.coverCheckLanding = true;  // dropped with the step: due again
    schedule.updateRanOut = true;
    schedule.listingCheckPending = true;
    schedule.listingOrigin = ListingOrigin{u"/content", {}};
    session.trouble = {true, true, true};
    const std::uint64_t before = session.gate.Round();

    // The round goes up by exactly one, and the number returned is the one the scan must later
    // arrive with at the gate.
    EXPECT_EQ(session.StartScanRound(), before + 1);
    EXPECT_TRUE(session.gate.OnItsWay(LandingKind::Scan));
    EXPECT_FALSE(schedule.stopAfterScan);
    EXPECT_FALSE(schedule.checkDue);
    EXPECT_FALSE(schedule.dataCheckPending);
    EXPECT_FALSE(schedule.checkLanding);
    EXPECT_FALSE(schedule.coverCheckLanding);
    EXPECT_FALSE(schedule.updateRanOut);
    EXPECT_FALSE(schedule.listingCheckPending);
    EXPECT_FALSE(schedule.listingOrigin);
    EXPECT_FALSE(session.trouble.contentUnreadable || session.trouble.scanMissedFolder ||
                 session.trouble.storeUnreached);
    // Once a run: the index is asked for by the first scan only, the sweep runs once, and a
    // list worth an index stays so.
    EXPECT_TRUE(schedule.startIndexAsked);
    EXPECT_TRUE(schedule.indexLanded);
    EXPECT_FALSE(schedule.leftoversDue);
    // coverCheckDue was never set above. It comes from coverCheckLanding: the look that was
    // landing is lost with the step, so it has to be asked for again.
    EXPECT_TRUE(schedule.coverCheckDue);
}

// The set function changes a session that is otherwise ready. It is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct CoverLookCase {
    const char* name;
    void (*set)(LibrarySession&);
    bool runnerBusy;
    bool mayStart;
};

class CoverLookTest : public testing::TestWithParam<CoverLookCase> {};

// The two flags set first, with an idle runner and a free gate, are enough for a start, as the
// case Free shows. Each other case upsets one condition only, so a failure points to that
// condition.
TEST_P(CoverLookTest, StartsOnlyWhenNothingHoldsTheList) {
    LibrarySession session;
    session.schedule.coverCheckDue = true;
    session.schedule.indexLanded = true;
    GetParam().set(session);
    EXPECT_EQ(session.CoverLookMayStart(GetParam().runnerBusy), GetParam().mayStart);
}

const CoverLookCase kCoverLookCases[] = {
    {"Free", [](LibrarySession&) {}, false, true},
    {"NotDue", [](LibrarySession& s) { s.schedule.coverCheckDue = false; }, false, false},
    {"BeforeTheFirstStepLanded", [](LibrarySession& s) { s.schedule.indexLanded = false; }, false,
     false},
    {"TheIndexCheckIsDue", [](LibrarySession& s) { s.schedule.checkDue = true; }, false, false},
    {"TheRunnerWorks", [](LibrarySession&) {}, true, false},
    {"ACommandWorks", [](LibrarySession& s) { s.gate.Hold(); }, false, false},
    {"AScanIsOnItsWay", [](LibrarySession& s) { s.gate.Expect(LandingKind::Scan); }, false, false},
    {"AStepIsOnItsWay", [](LibrarySession& s) { s.gate.Expect(LandingKind::StepPart); }, false,
     false},
};
// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CoverLookTest, testing::ValuesIn(kCoverLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Any one source is enough to count as work: the flag passed in, a pending listing check, or a
// scan on its way at the gate. Each is tried with the others off.
TEST(LibrarySessionTest, WorkInFlightUntilTheScanTheStepAndTheListingCheckHaveLanded) {
    LibrarySession session;
    EXPECT_FALSE(session.WorkInFlight(false));
    EXPECT_TRUE(session.WorkInFlight(true));
    session.schedule.listingCheckPending = true;
    EXPECT_TRUE(session.WorkInFlight(false));
    session.schedule.listingCheckPending = false;
    const std::uint64_t round = session.StartScanRound();
    EXPECT_TRUE(session.WorkInFlight(false));
    session.gate.Hold();
    session.gate.Arrive(LandingKind::Scan, round, [] {});
    EXPECT_TRUE(session.WorkInFlight(false));  // it waits for the command
    session.gate.Release();
    // Release lets the held scan land, and only then is the gate free of it. Arriving alone was
    // not enough.
    EXPECT_FALSE(session.WorkInFlight(false));
}

// A failed fetch sets the flag. Loading a stored book leaves it as it was, while PageGone clears
// it, although that fetch brought no book.
TEST(LibrarySessionTest, TheStoreIsUnreachedFromAFailedFetchUntilOneGetsThrough) {
    LibrarySession session;
    session.NoteFetchOutcome(StepEvent::Kind::FetchFailed);
    EXPECT_TRUE(session.trouble.storeUnreached);
    session.NoteFetchOutcome(StepEvent::Kind::StoredBookLoaded);
    EXPECT_TRUE(session.trouble.storeUnreached);
    session.NoteFetchOutcome(StepEvent::Kind::PageGone);
    EXPECT_FALSE(session.trouble.storeUnreached);
}

// The list holds A before each landing. Only the applied listing may change it; the other two
// outcomes leave that one book in place.
TEST(LibrarySessionTest, AListingIsAppliedOrKeepsTheListOrAsksForAScan) {
    struct Case {
        const char* what;
        bool listed;
        bool scanMissedFolder;
        ListingLanded::Kind kind;
        std::size_t booksAfter;
    };
    const Case cases[] = {
        {"applied", true, false, ListingLanded::Kind::Applied, 2},
        {"folder unreadable", false, false, ListingLanded::Kind::Unreadable, 1},
        {"folder there since", true, true, ListingLanded::Kind::ScanAnew, 1},
    };
    for (const Case& c : cases) {
        LibrarySession session;
        session.lists.BookList.push_back(Book(u"A"));
        session.schedule.listingCheckPending = true;
        // Starts as the opposite of what is expected below, so the check proves that LandListing
        // both clears the flag after a good listing and sets it after a failed one.
        session.trouble.contentUnreadable = c.listed;  // an earlier listing failed, or not
        session.trouble.scanMissedFolder = c.scanMissedFolder;
        ContentListing listing;
        listing.listed = c.listed;
        // A is in the list already and B is new, so applying gives 1 + 1 = 2 books, not 3.
        if (c.listed) listing.folders = {{u"A", u""}, {u"B", u""}};

        const ListingLanded landed = session.LandListing(std::move(listing), u"/content");
        EXPECT_EQ(landed.kind, c.kind) << c.what;
        EXPECT_EQ(session.lists.BookList.size(), c.booksAfter) << c.what;
        // The pending check is settled by all three outcomes, a failed listing included; otherwise
        // WorkInFlight would go on telling of work.
        EXPECT_FALSE(session.schedule.listingCheckPending) << c.what;
        EXPECT_EQ(session.trouble.contentUnreadable, !c.listed) << c.what;
        // Only an applied listing may become the origin of the list. After the other two, the list
        // does not come from this listing, so no origin is recorded.
        EXPECT_EQ(session.schedule.listingOrigin.has_value(),
                  c.kind == ListingLanded::Kind::Applied)
            << c.what;
        EXPECT_EQ(landed.changes.added, c.kind == ListingLanded::Kind::Applied) << c.what;
    }
}

}  // namespace
