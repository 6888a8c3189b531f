#include "platform/ui_font_families.h"

// The Japanese UI fonts that Windows brings, newest first: Yu Gothic UI (Windows 8.1 on),
// Meiryo UI (Vista on), MS UI Gothic (every version).
std::vector<std::u16string> PreferredUiFontFamilies() {
    return {u"Yu Gothic UI", u"Meiryo UI", u"MS UI Gothic"};
}
