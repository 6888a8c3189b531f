#pragma once

// The timers that drive the work on the library, with the window's own timer ids (2 and 3 are
// the window's). Timer 1 drives the background update.
inline constexpr int kUpdateTimer = 1;
inline constexpr int kFirstUpdateDelayMs = 100;
inline constexpr int kIndexedFirstUpdateDelayMs = 0;  // the list comes from the start-up index
inline constexpr int kUpdateIntervalMs = 60000;
// Timer 4 starts reading the reading app's catalogue: at once after the scan, a moment later
// when the start-up index gives the first screen (which comes first).
inline constexpr int kCatalogueTimer = 4;
inline constexpr int kCatalogueDelayMs = 0;
inline constexpr int kIndexedCatalogueDelayMs = 1000;
// Timer 5 lists the content folder again once its changes have settled (a download writes
// over seconds), and looks for the folder every few seconds while it cannot be read.
inline constexpr int kRescanTimer = 5;
inline constexpr int kRescanSettleMs = 1500;
inline constexpr int kFolderLookMs = 5000;
// Timer 6 looks for the covers of the list once changes to the covers folder have settled.
inline constexpr int kCoverCheckTimer = 6;
inline constexpr int kCoverCheckSettleMs = 1500;
