#pragma once

#include <string>
#include <vector>

// The font families for the window's Japanese text, best first, as this system names them.
std::vector<std::u16string> PreferredUiFontFamilies();
