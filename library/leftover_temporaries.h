#pragma once

#include <string>

// Removes the temporary files that saves of earlier runs, killed in the middle, left in the
// folders the program saves into: the program folder (settings and shelves), its data folder
// (kept comments) and each book folder in it (book data files). A link is never followed, to
// a folder or to a file. For a thread of its own at start-up: thousands of book folders are
// listed.
void RemoveLeftoverTemporaries(const std::u16string& programFolder);
