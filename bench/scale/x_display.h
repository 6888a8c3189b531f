#pragma once

#include <QProcess>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

// A display of its own for the start-up benchmark: Xvfb with a window manager (openbox, when
// installed), as a user's desktop would run the program.
class BenchDisplay {
public:
    // Starts Xvfb on :number and the window manager on it; false when Xvfb did not come up.
    bool Start(int number);
    ~BenchDisplay();
    std::string Name() const { return name_; }
    bool HasWindowManager() const { return windowManager_; }

private:
    std::string name_;
    QProcess server_;
    QProcess manager_;
    bool windowManager_ = false;
};

// What the user sees of one start, in milliseconds from the process's start: the caption losing
// the update's suffix, and the first screen whose every row shows its cover and its title.
struct SeenStart {
    double captionMs = -1;
    double coversMs = -1;
};

// Watches the windows of the display for the program's main window, from before its start.
class StartWatcher {
public:
    explicit StartWatcher(const std::string& display);
    ~StartWatcher();
    bool Connected() const { return connection_ != nullptr; }
    // Runs until the caption has lost suffix (having had it) and a screen of rows has all its
    // covers and titles, or limitMs passes; without waitForCaption (an update that goes on
    // fetching) the screen alone ends it. startedAtMs is the process's start (MonotonicMs).
    SeenStart Watch(const std::u16string& baseCaption, const std::u16string& suffix,
                    double startedAtMs, double limitMs, bool waitForCaption = true);

private:
    struct Window;
    void Adopt(unsigned window);
    std::optional<std::u16string> NameOf(unsigned window);
    // Rows of the list found in the window's picture, and how many show a cover and a title.
    struct Rows {
        int found = 0;
        int covered = 0;
        int titled = 0;
        bool operator==(const Rows&) const = default;
    };
    Rows LookAtRows(unsigned window);

    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
    unsigned netWmName_ = 0;
    unsigned utf8String_ = 0;
};
