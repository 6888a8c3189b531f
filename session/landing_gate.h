#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

// The kinds of work that land on the library's lists from off the window's thread.
enum class LandingKind {
    Scan,       // the content folder's scan: the All list and the shelves made anew
    StepPart,   // a part of an update step, of the index's check or of the covers look
    Catalogue,  // a reading of the reading app's catalogue: what it says of each book
    Listing,    // a listing of the content folder: books added and removed on the All list
};
inline constexpr std::size_t kLandingKinds = 4;

// What a kind of landing waits for and what makes it stale. Every kind waits for the commands
// at work and for the landing in progress; the rest is the kind's own.
struct LandingRule {
    bool waitsForScan = false;    // lands only once no scan is on its way
    bool waitsForStep = false;    // lands only once no step is on its way or waiting
    bool staleWhileScan = false;  // one that comes while a scan is on its way is of no use
    bool staleAfterScan = false;  // a scan asked after it makes it stale
    bool newerReplaces = false;   // a newer one of its kind makes a waiting one stale
};
const LandingRule& RuleOf(LandingKind kind);

// The one way onto the library's lists. Work off the window's thread arrives here with the
// function that lands it; the gate lands it now when its rule lets it, or keeps it until then.
// Commands hold the gate while they work; what came meanwhile lands after them, in the order it
// came, each kind as its rule lets it. One landing at a time: what arrives while one lands
// (work started by it and finished at once) lands right after it.
class LandingGate {
public:
    using Land = std::function<void()>;

    // The scan round work is asked in: a scan starts a new one, and work asked in an earlier
    // round lands only when its rule allows it.
    std::uint64_t Round() const { return round_; }

    // Work that lands has started (a scan, a step): kinds that wait for it wait until its last
    // part has landed. A scan starts a new round: what a scan makes stale goes, waiting or on
    // its way. Returns the round to arrive with.
    std::uint64_t Expect(LandingKind kind);
    // The work of kind on its way was given up: it never lands, nor do its parts that wait.
    void Drop(LandingKind kind);
    // Work of kind asked in round has come; last: its last part (a step lands in parts).
    void Arrive(LandingKind kind, std::uint64_t round, Land land, bool last = true);

    // A command is at work / is done (holds nest). Done, what may land lands.
    void Hold() { ++holds_; }
    void Release();
    bool Held() const { return holds_ > 0; }

    // Work of kind started and not landed yet, or landed here and waiting.
    bool OnItsWay(LandingKind kind) const;
    bool Waiting(LandingKind kind) const;
    // Whether a landing of kind may land now: the one place that decides it.
    bool MayLand(LandingKind kind) const;

    // Nothing lands from now on, and nothing that waits (the window closes).
    void Close();

private:
    struct Arrival {
        LandingKind kind;
        Land land;
        bool last;
    };
    static std::size_t Index(LandingKind kind) { return static_cast<std::size_t>(kind); }
    void LandWhatMay();
    void DropWaiting(LandingKind kind);

    std::deque<Arrival> waiting_;
    std::array<bool, kLandingKinds> expected_{};
    std::uint64_t round_ = 0;
    int holds_ = 0;
    bool landing_ = false;
    bool closed_ = false;
};
