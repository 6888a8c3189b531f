// What a scan starts anew, and when the covers look may start.
#include "session/library_session.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(schedule.coverCheckDue);
}

struct CoverLookCase {
    const char* name;
    void (*set)(LibrarySession&);
    bool runnerBusy;
    bool mayStart;
};

class CoverLookTest : public testing::TestWithParam<CoverLookCase> {};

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
INSTANTIATE_TEST_SUITE_P(Cases, CoverLookTest, testing::ValuesIn(kCoverLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_FALSE(session.WorkInFlight(false));
}

TEST(LibrarySessionTest, TheStoreIsUnreachedFromAFailedFetchUntilOneGetsThrough) {
    LibrarySession session;
    session.NoteFetchOutcome(StepEvent::Kind::FetchFailed);
    EXPECT_TRUE(session.trouble.storeUnreached);
    session.NoteFetchOutcome(StepEvent::Kind::StoredBookLoaded);
    EXPECT_TRUE(session.trouble.storeUnreached);
    session.NoteFetchOutcome(StepEvent::Kind::PageGone);
    EXPECT_FALSE(session.trouble.storeUnreached);
}

}  // namespace
