#include "library/settings_file.h"

#include <algorithm>
#include <fstream>

#include "library/key_value_lines.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

bool LoadSettings(const std::u16string& settingsPath, WindowPlacement& window) {
    WindowRect rect;
    bool namedContentFolder = false;
    std::ifstream file(PathFromText(settingsPath), std::ios::binary);
    if (file) {
        std::u16string key, value;
        while (ReadKeyValueLine(file, key, value)) {
            if (key == u"x") {
                rect.x = TextToInt(value);
            } else if (key == u"y") {
                rect.y = TextToInt(value);
            } else if (key == u"width") {
                rect.width = TextToInt(value);
            } else if (key == u"height") {
                rect.height = TextToInt(value);
            } else if (key == u"content-path") {
                ContentFolder = value;
                namedContentFolder = true;
            }
        }
    }
    // Keep the window reachable and large enough to use.
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    rect.width = std::max(rect.width, 256);
    rect.height = std::max(rect.height, 64);
    window.PlaceAndShow(rect);
    return namedContentFolder;
}

bool SaveSettings(const std::u16string& settingsPath, const WindowPlacement& window,
                  Prompter& prompter) {
    const WindowRect rect = window.CurrentRect();
    std::string bytes;
    AppendKeyValueLine(bytes, u"x", IntToText(rect.x));
    AppendKeyValueLine(bytes, u"y", IntToText(rect.y));
    AppendKeyValueLine(bytes, u"width", IntToText(rect.width));
    AppendKeyValueLine(bytes, u"height", IntToText(rect.height));
    AppendKeyValueLine(bytes, u"content-path", ContentFolder);
    if (WriteFileAtomically(PathFromText(settingsPath), bytes)) return true;
    prompter.Show(u"iniファイルの保存に失敗しました。", PromptIcon::Warning, PromptButtons::Ok);
    return false;
}
