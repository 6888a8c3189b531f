// The order in which work done off the window's thread lands, and what never lands.
#include "session/landing_gate.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays a script on a gate and returns what landed, in order. Words:
//   +scan +step     the work starts (Expect)        -step   the step is given up
//   ?listing        a listing is asked (its round is kept until it comes)
//   scan step part  a scan / a step's last part / a step's earlier part comes
//   notes listing   a catalogue reading / the listing asked last comes
//   hold release    a command starts / ends
// An arriving word may carry a label after ':' ("notes:a") to tell two of a kind apart.
std::string Play(const std::string& script) {
    LandingGate gate;
    std::uint64_t scanRound = 0;
    std::uint64_t stepRound = 0;
    std::uint64_t listingRound = 0;
    bool listingAsked = false;
    std::vector<std::string> landed;
    std::istringstream words(script);
    for (std::string word; words >> word;) {
        const std::size_t colon = word.find(':');
        const std::string what = word.substr(0, colon);
        const std::string label = word;
        auto land = [&landed, label] { landed.push_back(label); };
        if (what == "+scan")
            scanRound = gate.Expect(LandingKind::Scan);
        else if (what == "+step")
            stepRound = gate.Expect(LandingKind::StepPart);
        else if (what == "-step")
            gate.Drop(LandingKind::StepPart);
        else if (what == "?listing") {
            listingRound = gate.Round();
            listingAsked = true;
        } else if (what == "scan")
            gate.Arrive(LandingKind::Scan, scanRound, land);
        else if (what == "step")
            gate.Arrive(LandingKind::StepPart, stepRound, land, true);
        else if (what == "part")
            gate.Arrive(LandingKind::StepPart, stepRound, land, false);
        else if (what == "notes")
            gate.Arrive(LandingKind::Catalogue, gate.Round(), land);
        else if (what == "listing")
            gate.Arrive(LandingKind::Listing, listingAsked ? listingRound : gate.Round(), land);
        else if (what == "hold")
            gate.Hold();
        else if (what == "release")
            gate.Release();
        else
            ADD_FAILURE() << "unknown word " << word;
    }
    std::string out;
    for (const std::string& label : landed) out += (out.empty() ? "" : " ") + label;
    return out;
}

struct OrderCase {
    const char* name;
    const char* script;
    const char* landed;
};

class LandingOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(LandingOrderTest, LandsInItsTurn) {
    EXPECT_EQ(Play(GetParam().script), GetParam().landed) << GetParam().script;
}

// Each pair of inputs in both orders: one after the other, both while a command works, and
// the second while a command works. A scan and a step are never on their way together (a scan
// gives up the step), so a step follows a scan that has landed.
const OrderCase kPairs[] = {
    // scan and step
    {"ScanThenStep", "+scan scan +step step", "scan step"},
    {"ScanThenStepHeld", "hold +scan scan +step step release", "scan step"},
    {"ScanThenStepSecondHeld", "+scan scan hold +step step release", "scan step"},
    {"StepThenScan", "+step step +scan scan", "step scan"},
    // A scan started while a command holds a step's outcome makes that outcome stale.
    {"StepThenScanHeld", "hold +step step +scan scan release", "scan"},
    {"StepThenScanSecondHeld", "+step step hold +scan scan release", "step scan"},
    // scan and catalogue
    {"ScanThenNotes", "+scan scan notes", "scan notes"},
    {"ScanThenNotesHeld", "hold +scan scan notes release", "scan notes"},
    {"ScanThenNotesSecondHeld", "+scan scan hold notes release", "scan notes"},
    {"NotesThenScan", "+scan notes scan", "notes scan"},
    {"NotesThenScanHeld", "hold +scan notes scan release", "notes scan"},
    {"NotesThenScanSecondHeld", "+scan notes hold scan release", "notes scan"},
    // scan and listing: a scan lists the folder itself; a listing asked before it is stale
    {"ScanThenListing", "+scan scan ?listing listing", "scan listing"},
    // A scan held by a command is still on its way: a listing that comes meanwhile is of no use.
    {"ScanThenListingHeld", "hold +scan scan ?listing listing release", "scan"},
    {"ScanThenListingSecondHeld", "+scan scan hold ?listing listing release", "scan listing"},
    {"ListingWhileScanOnItsWay", "+scan listing scan", "scan"},
    {"ListingAskedBeforeAScan", "?listing +scan scan listing", "scan"},
    {"ListingWaitingWhenAScanStarts", "hold ?listing listing +scan scan release", "scan"},
    // step and catalogue: in the order they came
    {"StepThenNotes", "+step step notes", "step notes"},
    {"StepThenNotesHeld", "hold +step step notes release", "step notes"},
    {"StepThenNotesSecondHeld", "+step step hold notes release", "step notes"},
    {"NotesThenStep", "+step notes step", "notes step"},
    {"NotesThenStepHeld", "hold +step notes step release", "notes step"},
    {"NotesThenStepSecondHeld", "+step notes hold step release", "notes step"},
    // step and listing: a listing waits until no step holds a place in the list
    {"StepThenListing", "+step step listing", "step listing"},
    {"StepThenListingHeld", "hold +step step listing release", "step listing"},
    {"StepThenListingSecondHeld", "+step step hold listing release", "step listing"},
    {"ListingWhileStepOnItsWay", "+step listing step", "step listing"},
    {"ListingThenStepHeld", "hold +step listing step release", "step listing"},
    {"ListingThenStepSecondHeld", "+step listing hold step release", "step listing"},
    // catalogue and listing: in the order they came
    {"NotesThenListing", "notes listing", "notes listing"},
    {"NotesThenListingHeld", "hold notes listing release", "notes listing"},
    {"NotesThenListingSecondHeld", "notes hold listing release", "notes listing"},
    {"ListingThenNotes", "listing notes", "listing notes"},
    {"ListingThenNotesHeld", "hold listing notes release", "listing notes"},
    {"ListingThenNotesSecondHeld", "listing hold notes release", "listing notes"},
};
INSTANTIATE_TEST_SUITE_P(Pairs, LandingOrderTest, testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

// Steps in parts, commands in the middle of them, work given up, newer work.
const OrderCase kSequences[] = {
    // A sort (a command) while rows land: the parts after it wait for it, in order.
    {"CommandBetweenPartsOfAStep", "+step part:1 hold part:2 step:3 release",
     "part:1 part:2 step:3"},
    // The listing waits for the whole step, not its first part.
    {"ListingWaitsForTheStepsLastPart", "+step part:1 listing part:2 step:3",
     "part:1 part:2 step:3 listing"},
    // The covers look given up for a step: what waited for it goes, and a listing is free.
    {"ListingLandsWhenTheStepIsGivenUp", "+step listing -step", "listing"},
    {"PartsOfAStepGivenUpNeverLand", "+step hold part step -step release", ""},
    // Commands nest: nothing lands until the outer one ends.
    {"NestedCommands", "hold hold notes release +step step release", "notes step"},
    // Only the newest reading of the catalogue, and the newest listing, land.
    {"NewerNotesReplaceWaitingNotes", "hold notes:a notes:b release", "notes:b"},
    {"NewerListingReplacesWaitingListing", "+step listing:a listing:b step", "step listing:b"},
    // A settings change lists the new folder: the old folder's listing on its way never lands.
    {"ListingOfTheEarlierFolderAfterASettingsChange", "?listing hold +scan release scan listing",
     "scan"},
    // A step that outlives a scan (it was asked before) never lands.
    {"StepAskedBeforeAScan", "+step +scan scan step", "scan"},
};
INSTANTIATE_TEST_SUITE_P(Sequences, LandingOrderTest, testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LandingGateTest, WhatArrivesWhileOneLandsLandsRightAfterIt) {
    LandingGate gate;
    std::vector<std::string> landed;
    const std::uint64_t round = gate.Expect(LandingKind::Scan);
    gate.Arrive(LandingKind::Scan, round, [&] {
        // The scan's landing asks for a listing, which comes at once.
        gate.Arrive(LandingKind::Listing, gate.Round(), [&] { landed.push_back("listing"); });
        landed.push_back("scan");
    });
    EXPECT_EQ(landed, (std::vector<std::string>{"scan", "listing"}));
}

TEST(LandingGateTest, TellsWhatIsOnItsWayAndWhatMayLand) {
    LandingGate gate;
    EXPECT_TRUE(gate.MayLand(LandingKind::Listing));
    const std::uint64_t round = gate.Expect(LandingKind::StepPart);
    EXPECT_TRUE(gate.OnItsWay(LandingKind::StepPart));
    EXPECT_FALSE(gate.MayLand(LandingKind::Listing));
    EXPECT_TRUE(gate.MayLand(LandingKind::Catalogue));
    gate.Hold();
    EXPECT_FALSE(gate.MayLand(LandingKind::Catalogue));
    gate.Arrive(LandingKind::StepPart, round, [] {});
    EXPECT_TRUE(gate.Waiting(LandingKind::StepPart));
    gate.Release();
    EXPECT_FALSE(gate.OnItsWay(LandingKind::StepPart));
    EXPECT_TRUE(gate.MayLand(LandingKind::Listing));
}

TEST(LandingGateTest, NothingLandsOnceClosed) {
    LandingGate gate;
    int landed = 0;
    gate.Hold();
    gate.Arrive(LandingKind::Catalogue, 0, [&] { ++landed; });
    gate.Close();
    gate.Release();
    gate.Arrive(LandingKind::Catalogue, 0, [&] { ++landed; });
    EXPECT_EQ(landed, 0);
}

}  // namespace
