#pragma once

class Prompter;
class ShellActions;
class TimerService;

// The splash window as the main window sees it: something it can hide.
class SplashView {
public:
    virtual ~SplashView() = default;
    virtual void Hide() = 0;
};

// What the main window uses of the world outside it. A null member gets the real one:
// QTimer timers, message boxes, the desktop shell and a splash window shown at construction.
// Tests pass stand-ins; the window never owns what it is given.
struct DialogSeams {
    TimerService* timers = nullptr;
    Prompter* prompter = nullptr;
    ShellActions* shell = nullptr;
    SplashView* splash = nullptr;
};
