#pragma once

#include <QFont>

// The font of the window and its dialogs: IPAGothic at 9 points where it is installed, else
// the system's first font for Japanese at 9 points. The toolkit's default Latin font is wider
// and cuts the download dates.
QFont JapaneseUiFont();

// Makes JapaneseUiFont the application's font, so that every window and box gets it.
void UseJapaneseUiFont();
