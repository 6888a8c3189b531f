#include "session/landing_gate.h"

#include <algorithm>
#include <utility>

const LandingRule& RuleOf(LandingKind kind) {
    // One row a kind: what it waits for, what makes it stale. (What it changes: the scan
    // replaces the All list and merges the shelves; a step part gives books their data and
    // covers; a catalogue reading shows its notes on books without data; a listing adds and
    // removes books of the All list.)
    static const std::array<LandingRule, kLandingKinds> rules = {{
        // Scan: a newer scan replaces it.
        {.staleAfterScan = true, .newerReplaces = true},
        // StepPart: a scan drops the step it outdates.
        {.staleAfterScan = true},
        // Catalogue: only the latest reading counts.
        {.newerReplaces = true},
        // Listing: removes records, so nothing may hold a place in the All list meanwhile;
        // a scan lists the folder itself, and a newer listing knows better.
        {.waitsForScan = true,
         .waitsForStep = true,
         .staleWhileScan = true,
         .staleAfterScan = true,
         .newerReplaces = true},
    }};
    return rules[static_cast<std::size_t>(kind)];
}

std::uint64_t LandingGate::Expect(LandingKind kind) {
    if (kind == LandingKind::Scan) {
        ++round_;
        for (std::size_t k = 0; k < kLandingKinds; ++k) {
            const auto other = static_cast<LandingKind>(k);
            if (!RuleOf(other).staleAfterScan) continue;
            expected_[k] = false;
            DropWaiting(other);
        }
    }
    expected_[Index(kind)] = true;
    return round_;
}

void LandingGate::Drop(LandingKind kind) {
    expected_[Index(kind)] = false;
    DropWaiting(kind);
    // What waited for it may land now.
    LandWhatMay();
}

void LandingGate::Arrive(LandingKind kind, std::uint64_t round, Land land, bool last) {
    if (closed_) return;
    const LandingRule& rule = RuleOf(kind);
    if (rule.staleAfterScan && round != round_) return;
    if (rule.staleWhileScan && OnItsWay(LandingKind::Scan)) return;
    if (rule.newerReplaces) DropWaiting(kind);
    waiting_.push_back(Arrival{kind, std::move(land), last});
    LandWhatMay();
}

void LandingGate::Release() {
    if (holds_ == 0 || --holds_ > 0) return;
    LandWhatMay();
}

bool LandingGate::Waiting(LandingKind kind) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [kind](const Arrival& arrival) { return arrival.kind == kind; });
}

bool LandingGate::OnItsWay(LandingKind kind) const {
    return expected_[Index(kind)] || Waiting(kind);
}

bool LandingGate::MayLand(LandingKind kind) const {
    if (closed_ || holds_ > 0 || landing_) return false;
    const LandingRule& rule = RuleOf(kind);
    if (rule.waitsForScan && OnItsWay(LandingKind::Scan)) return false;
    if (rule.waitsForStep && OnItsWay(LandingKind::StepPart)) return false;
    return true;
}

void LandingGate::Close() {
    closed_ = true;
    waiting_.clear();
    expected_ = {};
}

void LandingGate::DropWaiting(LandingKind kind) {
    std::erase_if(waiting_, [kind](const Arrival& arrival) { return arrival.kind == kind; });
}

void LandingGate::LandWhatMay() {
    if (landing_) return;  // the landing in progress lets the rest go when it is done
    for (;;) {
        // The first in the order they came that may land; one of a kind never overtakes an
        // earlier one of its kind.
        std::array<bool, kLandingKinds> kindSeen{};
        auto next = waiting_.end();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
            const std::size_t k = Index(it->kind);
            if (kindSeen[k]) continue;
            kindSeen[k] = true;
            if (MayLand(it->kind)) {
                next = it;
                break;
            }
        }
        if (next == waiting_.end()) return;
        Arrival arrival = std::move(*next);
        waiting_.erase(next);
        // The work's last part has come: nothing of it is on its way while it lands.
        if (arrival.last) expected_[Index(arrival.kind)] = false;
        struct LandingInProgress {
            bool& flag;
            explicit LandingInProgress(bool& f) : flag(f) { flag = true; }
            ~LandingInProgress() { flag = false; }
        } inProgress(landing_);
        arrival.land();
    }
}
