#pragma once

#include <string>

// The book file the reading app keeps for a book: <content folder>/<ID>_EBOK/<ID>_EBOK.azw.
// Empty when the ID could name a place outside its own folder.
std::u16string BookFilePath(const std::u16string& contentFolder, const std::u16string& id);
