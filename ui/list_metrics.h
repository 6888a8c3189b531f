#pragma once

#include <QColor>

// Measures of the cover list.
inline constexpr int kRowHeight = 63;
inline constexpr int kCoverBox = 60;
inline constexpr int kBadgeSize = 16;
inline constexpr int kTextInset = 4;
inline constexpr int kColumnWidths[6] = {44, 256, 32, 128, 128, 128};
// The list's background, which also shows as the grid between rows and columns.
inline const QColor kGridColour{133, 130, 127};
