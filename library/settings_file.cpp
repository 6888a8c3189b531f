/*
 * Turns the window rectangle, ContentFolder and the list's view into key and value lines and back.
 * Loading starts from the struct defaults, lets each known line overwrite its value, and places
 * the window only once the whole file is read. ContentFolder is a shared global that loading
 * changes only when the file names one, so after a false result it still holds what it held before
 * the call.
 */
#include "library/settings_file.h"

#include <algorithm>

#include "library/key_value_lines.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace {

constexpr char16_t kSeriesViewKey[] = u"series-view";

}  // namespace

bool LoadSettings(const std::u16string& settingsPath, WindowPlacement& window,
                  ListViewChoice* view) {
    WindowRect rect;
    ListViewChoice choice;
    bool namedContentFolder = false;
    std::u16string units;
    ReadUnitsFile(PathFromText(settingsPath), units);  // a missing file gives no lines
    KeyValueLines lines(units);
    std::u16string_view key, value;
    while (lines.Next(key, value)) {
        if (key == u"x") {
            rect.x = TextToInt(std::u16string(value));
        } else if (key == u"y") {
            rect.y = TextToInt(std::u16string(value));
        } else if (key == u"width") {
            rect.width = TextToInt(std::u16string(value));
        } else if (key == u"height") {
            rect.height = TextToInt(std::u16string(value));
        } else if (key == u"content-path") {
            ContentFolder = value;
            namedContentFolder = true;
        } else if (key == kSeriesViewKey) {
            // Only the number 1 turns the view on; "0", "2" or a value without digits leaves it
            // off.
            choice.seriesView = TextToInt(std::u16string(value)) == 1;
        }
    }
    // Assigned even when the file has no such line, so the caller's earlier choice falls back to
    // the default.
    if (view) *view = choice;
    // Keep the window reachable and large enough to use.
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    // A width of 100 becomes 256; a value without digits reads as 0 and is raised too.
    rect.width = std::max(rect.width, 256);
    rect.height = std::max(rect.height, 64);
    window.PlaceAndShow(rect);
    return namedContentFolder;
}

bool SaveSettings(const std::u16string& settingsPath, const WindowPlacement& window,
                  Prompter& prompter, const ListViewChoice& view) {
    const WindowRect rect = window.CurrentRect();
    std::u16string text;
    AppendKeyValueLine(text, u"x", IntToText(rect.x));
    AppendKeyValueLine(text, u"y", IntToText(rect.y));
    AppendKeyValueLine(text, u"width", IntToText(rect.width));
    AppendKeyValueLine(text, u"height", IntToText(rect.height));
    AppendKeyValueLine(text, u"content-path", ContentFolder);
    if (view.seriesView) AppendKeyValueLine(text, kSeriesViewKey, u"1");
    if (WriteFileAtomically(PathFromText(settingsPath), Utf16LeBytes(text))) return true;
    prompter.Show(u"iniファイルの保存に失敗しました。", PromptIcon::Warning, PromptButtons::Ok);
    return false;
}
