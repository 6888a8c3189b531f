#pragma once

#include <string>

#include "library/book_record.h"

// Cuts headline, title, number, author and thumburl out of a product page's text.
// Fields whose markers are missing keep their values.
void ParseProductPage(const std::u16string& page, BookRecord& record);
