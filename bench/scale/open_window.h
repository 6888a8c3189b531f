#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/shell_actions.h"
#include "tests/support/manual_timer_service.h"
#include "tests/support/scripted_prompter.h"
#include "ui/dialog_seams.h"

class CtomeshelDlg;

class NoSplash : public SplashView {
public:
    void Hide() override {}
};

// The desktop as the benchmark's commands see it: the save dialog answers with a path set
// beforehand, as if the user had picked it there at once; a folder is deleted as the desktop
// shell deletes it. Nothing is opened or browsed for.
class BenchShell : public ShellActions {
public:
    std::filesystem::path savePath;

    OpenFileResult OpenFile(const std::filesystem::path&) override {
        return OpenFileResult::NotStarted;
    }
    bool OpenUrl(const std::u16string&) override { return false; }
    bool DeleteFolderTree(const std::filesystem::path& path) override;
    std::u16string BrowseForFolder(const std::u16string&, const std::u16string&) override {
        return {};
    }
    std::filesystem::path ChooseSaveFile(const std::u16string&, const std::u16string&) override {
        return savePath;
    }
};

// The window on the library of the program folder set before, its timers run by hand: the
// benchmark decides when the update's steps come.
struct OpenWindow {
    ManualTimerService timers;
    ScriptedPrompter prompter;
    NoSplash splash;
    BenchShell shell;
    std::unique_ptr<CtomeshelDlg> window;
    // The longest stall of the window's thread while the first update step ran and landed
    // (from its timer to its last part); -1 before Open.
    double firstStepStallMs = -1;

    // Opens the window and runs update steps until every stored book has its row.
    bool Open(int expectedRows);
    bool WaitForStep(int expectedRows);
    ~OpenWindow();
};
