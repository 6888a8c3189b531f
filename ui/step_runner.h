#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fetch/data_file_check.h"
#include "fetch/update_engine.h"
#include "ui/folder_scan.h"

// Where the update's steps do their work. The window plans a step, hands it over with Start,
// and gets the step's outcomes back through the landing function, on its own thread and in
// order, in one or more parts: the last has ended set, and more as RunStep returned it.
// The content folder scan that starts the update goes the same way, in one part; a scan and a
// step are never in flight together.
class StepRunner {
public:
    using Landing =
        std::function<void(std::vector<StepEvent>&& events, bool ended, std::optional<bool> more)>;
    using ScanLanding = std::function<void(ScanOutcome&& outcome)>;

    virtual ~StepRunner() = default;
    virtual void Start(std::vector<StepBook> plan, Landing land) = 0;
    // Reads the data files of ids ahead of the next step (see PrefetchDataFiles); that step's
    // Start takes what was read by then. ForgetPrefetch, Drop and Prefetch itself forget what
    // was read before. A runner may also read nothing ahead.
    virtual void Prefetch(std::vector<std::u16string> /*ids*/) {}
    virtual void ForgetPrefetch() {}
    virtual void StartScan(ScanRequest request, ScanLanding land) = 0;
    // Checks the books of plan against their data files (see RunDataFileCheck) as a step does
    // its work: its outcomes land the same way, the last with more empty.
    virtual void StartCheck(DataFileCheckPlan plan, Landing land) = 0;
    // True from Start (or StartScan) until the landing was called or the work dropped.
    virtual bool Busy() const = 0;
    // No download from now on for the step in flight; returns once none is going on, and the
    // step still lands what it did. A step still downloading after a second is dropped.
    virtual void StopNetwork() = 0;
    // The step or scan in flight is given up and never lands; waits at most limit for it to stop.
    // False when it did not stop in time (it then ends by itself, touching nothing shared).
    virtual bool Drop(std::chrono::milliseconds limit) = 0;
};

// Runs each step (and scan) at once inside Start (StartScan) and lands it before returning:
// the window's thread does the work, as tests with a manual clock want it.
class InlineStepRunner : public StepRunner {
public:
    void Start(std::vector<StepBook> plan, Landing land) override {
        StepStop stop;
        std::vector<StepEvent> events;
        const std::optional<bool> more = RunStep(
            plan, [&](StepEvent&& event) { events.push_back(std::move(event)); }, stop);
        land(std::move(events), true, more);
    }
    void StartScan(ScanRequest request, ScanLanding land) override {
        StepStop stop;
        land(RunScan(request, stop));
    }
    void StartCheck(DataFileCheckPlan plan, Landing land) override {
        StepStop stop;
        std::vector<StepEvent> events;
        RunDataFileCheck(
            plan, [&](StepEvent&& event) { events.push_back(std::move(event)); }, stop);
        land(std::move(events), true, std::nullopt);
    }
    bool Busy() const override { return false; }
    void StopNetwork() override {}
    bool Drop(std::chrono::milliseconds) override { return true; }
};
