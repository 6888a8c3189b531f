#pragma once

#include <QFont>

// The font of the window and its dialogs at 9 points: the system's Japanese UI font
// (IPAGothic on Linux, Yu Gothic UI, Meiryo UI or MS UI Gothic on Windows) where it is
// installed, else the system's first font for Japanese. The toolkit's default Latin font is wider
// and cuts the download dates.
QFont JapaneseUiFont();

// Makes JapaneseUiFont the application's font, so that every window and box gets it.
void UseJapaneseUiFont();
