#pragma once

class CatalogueWatch;
class ContentLister;
class Prompter;
class QDialog;
class ShellActions;
class StepRunner;
class TimerService;

// The splash window as the main window sees it: something it can hide, and bring back over
// the main window when that one was just shown (without a window manager to keep it on top).
class SplashView {
public:
    virtual ~SplashView() = default;
    virtual void Hide() = 0;
    virtual void Raise() {}
};

// Runs the window's own modal dialogs: the real one with exec(), tests from a script that
// fills in and presses the dialog's real widgets. Returns QDialog::Accepted or Rejected.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int Run(QDialog& dialog) = 0;
};

// What the main window uses of the world outside it. A null member gets the real one:
// QTimer timers, message boxes, the desktop shell, a splash window shown at construction and
// update steps run on a thread of their own.
// Tests pass stand-ins; the window never owns what it is given.
struct DialogSeams {
    TimerService* timers = nullptr;
    Prompter* prompter = nullptr;
    ShellActions* shell = nullptr;
    SplashView* splash = nullptr;
    StepRunner* steps = nullptr;
    ModalRunner* modals = nullptr;
    CatalogueWatch* catalogue = nullptr;  // the reading app's catalogue, read on a thread
    ContentLister* contentLister = nullptr;  // lists the content folder again when it changed
};
