#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "fetch/cover_cache.h"
#include "library/paths.h"
#include "tests/support/file_bytes.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_prompter.h"
#include "ui/dialog_seams.h"
#include "ui/threaded_step_runner.h"
#include "ui/tomeshel_dlg.h"
#include "session/worker_threads.h"

// Bound for waits that only hung work reaches; nothing in these tests is timed.
constexpr int kLandLimitMs = 30000;

class QuietSplash : public SplashView {
public:
    void Hide() override { ++hides; }
    int hides = 0;
};

// The threaded runner, telling the test of each drop and how long it may wait, and holding
// back the check of the data files while the test looks at the list before it.
class WatchedStepRunner : public ThreadedStepRunner {
public:
    bool Drop(std::chrono::milliseconds limit) override {
        if (onDrop) onDrop(limit);
        return ThreadedStepRunner::Drop(limit);
    }
    void StartCheck(DataFileCheckPlan plan, Landing land) override {
        if (!holdChecks) return ThreadedStepRunner::StartCheck(std::move(plan), std::move(land));
        heldCheck = [this, plan = std::move(plan), land = std::move(land)]() mutable {
            ThreadedStepRunner::StartCheck(std::move(plan), std::move(land));
        };
    }
    // Starts the check held back; false when none was asked for.
    bool StartHeldCheck() {
        if (!heldCheck) return false;
        auto start = std::move(heldCheck);
        heldCheck = nullptr;
        start();
        return true;
    }
    std::function<void(std::chrono::milliseconds limit)> onDrop;
    bool holdChecks = false;
    std::function<void()> heldCheck;
};

// A program folder of its own whose settings name its content/ folder, and the window on it
// with a manual clock and the update's work (scan and steps) on a thread of its own.
class ThreadedWindowTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("tomeshel-thread-" + std::to_string(std::random_device{}()));
        for (const char* folder : {"data", "thumb", "content"})
            std::filesystem::create_directories(root_ / folder);
        OverrideProgramFolder(root_.u16string());
        WriteBytes(root_ / "tomeshel.ini",
                   Utf16Le(u"content-path = " + (root_ / "content").u16string() + u"\r\n"));
    }

    void TearDown() override {
        window_.reset();
        // A worker given up may still be ending; it reads the program folder's paths.
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, kLandLimitMs));
        ReleaseCoverCache();
        OverrideProgramFolder(u"");
        std::filesystem::remove_all(root_);
    }

    // Opens the window; its scan is on its way and lands once the event loop runs.
    CtomeshelDlg& OpenWindow() {
        DialogSeams seams;
        seams.timers = &timers_;
        seams.prompter = &prompter_;
        seams.splash = &splash_;
        seams.steps = &steps_;
        seams.modals = &modals_;
        seams.contentLister = lister_;
        window_ = std::make_unique<CtomeshelDlg>(seams);
        window_->OnInitDialog();
        return *window_;
    }

    bool WaitForLanding() {
        return QTest::qWaitFor([&] { return !window_->UpdateWorkInFlight(); }, kLandLimitMs);
    }

    std::filesystem::path root_;
    ManualTimerService timers_;
    ScriptedPrompter prompter_;
    ScriptedModals modals_;
    QuietSplash splash_;
    WatchedStepRunner steps_;
    ContentLister* lister_ = nullptr;  // the window's own when none is set
    std::unique_ptr<CtomeshelDlg> window_;
};
