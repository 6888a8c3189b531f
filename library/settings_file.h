#pragma once

#include <string>

class Prompter;

// Outer rectangle of the main window in screen coordinates.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 800;
    int height = 600;
};

// What the settings file needs of the main window.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    virtual WindowRect CurrentRect() const = 0;
    // Moves the window to the top, places it and shows it.
    virtual void PlaceAndShow(const WindowRect& rect) = 0;
};

// Reads the settings file (may replace ContentFolder) and places the window. True when the
// file named a content folder.
bool LoadSettings(const std::u16string& settingsPath, WindowPlacement& window);

// Writes the window rectangle and ContentFolder; on failure shows
// "iniファイルの保存に失敗しました。" and leaves the previous file as it was.
// Returns true when the file was written.
bool SaveSettings(const std::u16string& settingsPath, const WindowPlacement& window,
                  Prompter& prompter);
