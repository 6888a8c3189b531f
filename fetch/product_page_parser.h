#pragma once

#include <string>

#include "library/book_record.h"

// Cuts headline, title, number, author and thumburl out of a product page's text.
// Fields whose markers are missing keep their values.
void ParseProductPage(const std::u16string& page, BookRecord& record);

// True when the store answered with its robot check instead of the product page: such a page
// holds none of the book's data and counts as a failed fetch.
bool IsRobotCheckPage(const std::u16string& page);
