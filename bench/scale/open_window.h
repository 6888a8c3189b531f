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

// The desktop as the export sees it: the save dialog answers with a path set beforehand, as if
// the user had picked it there at once; the shell's other requests are not made here.
class BenchShell : public ShellActions {
public:
    std::filesystem::path savePath;

    OpenFileResult OpenFile(const std::filesystem::path&) override {
        return OpenFileResult::NotStarted;
    }
    bool OpenUrl(const std::u16string&) override { return false; }
    bool DeleteFolderTree(const std::filesystem::path&) override { return false; }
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

    // Opens the window and runs update steps until every stored book has its row.
    bool Open(int expectedRows);
    bool WaitForStep(int expectedRows);
    ~OpenWindow();
};
