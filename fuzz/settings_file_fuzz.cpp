// The settings reader over any bytes; what it reads must survive a save and a load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "library/settings_file.h"
#include "platform/prompter.h"

namespace {

// Keeps the last rectangle placed, so the window that LoadSettings filled can be handed straight
// to SaveSettings.
class RecordedWindow : public WindowPlacement {
public:
    WindowRect CurrentRect() const override { return rect; }
    void PlaceAndShow(const WindowRect& placed) override {
        rect = placed;
        ++placements;
    }
    WindowRect rect;
    int placements = 0;
};

// Answers Ok at once, so a prompt raised while saving cannot hold up the run.
class NoPrompter : public Prompter {
public:
    PromptAnswer Show(const std::u16string&, PromptIcon, PromptButtons) override {
        return PromptAnswer::Ok;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzProgramFolder folder;
    const std::u16string path = TextFromPath(folder.Path() / "tomeshel.ini");
    WriteBytes(PathFromText(path), data, size);

    // ContentFolder outlives a call, so it is set before the load; otherwise a value left by the
    // previous input could decide this run.
    ContentFolder = u"default";
    RecordedWindow window;
    LoadSettings(path, window);
    // Empty or garbled bytes must still place the window, and just once.
    FUZZ_CHECK(window.placements == 1);
    FUZZ_CHECK(window.rect.x >= 0 && window.rect.y >= 0);
    FUZZ_CHECK(window.rect.width >= 256 && window.rect.height >= 64);

    const WindowRect first = window.rect;
    const std::u16string firstFolder = ContentFolder;
    NoPrompter prompter;
    FUZZ_CHECK(SaveSettings(path, window, prompter));
    // Drops the loaded value from memory, so a match below has to come from the saved file or from
    // this same default.
    ContentFolder = u"default";
    RecordedWindow again;
    LoadSettings(path, again);
    FUZZ_CHECK(again.rect.x == first.x && again.rect.y == first.y);
    FUZZ_CHECK(again.rect.width == first.width && again.rect.height == first.height);
    FUZZ_CHECK(ContentFolder == firstFolder);
    return 0;
}
