#include "session/library_session.h"

std::uint64_t LibrarySession::StartScanRound() {
    landing.reset();
    // A look at the covers in flight is dropped with the step: it is made again after.
    const bool coverLookDropped = schedule.coverCheckLanding;
    UpdateSchedule next;
    next.startIndexAsked = schedule.startIndexAsked;
    next.indexLanded = schedule.indexLanded;
    next.leftoversDue = schedule.leftoversDue;
    next.coverCheckDue = schedule.coverCheckDue || coverLookDropped;
    schedule = std::move(next);
    trouble = LibraryTrouble();
    // The step's outcome and any listing on their way are of no use now: the scan lists the
    // folder anew.
    return gate.Expect(LandingKind::Scan);
}

bool LibrarySession::CoverLookMayStart(bool runnerBusy) const {
    return schedule.coverCheckDue && schedule.indexLanded && !schedule.checkDue && !runnerBusy &&
           !gate.Held() && !gate.OnItsWay(LandingKind::Scan) &&
           !gate.OnItsWay(LandingKind::StepPart);
}

bool LibrarySession::WorkInFlight(bool runnerBusy) const {
    return runnerBusy || schedule.listingCheckPending || gate.OnItsWay(LandingKind::Scan) ||
           gate.Waiting(LandingKind::StepPart);
}

void LibrarySession::NoteFetchOutcome(StepEvent::Kind kind) {
    if (kind == StepEvent::Kind::FetchFailed)
        trouble.storeUnreached = true;
    else if (kind == StepEvent::Kind::BookFetched || kind == StepEvent::Kind::PageGone)
        trouble.storeUnreached = false;
}

bool LibrarySession::TakeLeftoverSweep() {
    if (!schedule.leftoversDue) return false;
    schedule.leftoversDue = false;
    return true;
}

void LibrarySession::Close() {
    gate.Close();
    landing.reset();
}
