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

// How the list shows the books. Kept in the settings file as a line after the five that every
// version writes ("series-view = 1"), and only when the series view is on: a file with the
// list as it always was holds the five lines alone, and a reader that passes over the keys it
// does not know (as LoadSettings does) reads any of them.
struct ListViewChoice {
    bool seriesView = false;
};

// Reads the settings file (may replace ContentFolder) and places the window; view, when
// given, takes the list's view kept there. True when the file named a content folder.
bool LoadSettings(const std::u16string& settingsPath, WindowPlacement& window,
                  ListViewChoice* view = nullptr);

// Writes the window rectangle, ContentFolder and the list's view; on failure shows
// "iniファイルの保存に失敗しました。" and leaves the previous file as it was.
// Returns true when the file was written.
bool SaveSettings(const std::u16string& settingsPath, const WindowPlacement& window,
                  Prompter& prompter, const ListViewChoice& view = {});
