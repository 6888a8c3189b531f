/*
 * Puts IPAGothic forward as the one preferred interface font family.
 */
#include "platform/ui_font_families.h"

std::vector<std::u16string> PreferredUiFontFamilies() { return {u"IPAGothic"}; }
