#pragma once

#include <QString>

#include "library/book_record.h"

// Text as the search compares it: compatibility forms unified (NFKC, so that half-width
// "ﾏｷﾞ" is "マギ" and full-width "ＡＢＣ" is "ABC"), case folded, and katakana written as
// hiragana. A needle and a haystack folded alike match by plain containment.
QString FoldForSearch(const QString& text);

// The folded title, headline, author and comment of a book, with the catalogue's title, author
// and their readings, joined so that a needle never matches across two of them. Made once per row, not once per keystroke.
QString SearchTextOf(const BookRecord& record);
// The same text put at the end of text, where a row keeps all its texts in one string, and
// the length it mostly has (the general way can make it differ).
void AppendSearchText(QString& text, const BookRecord& record);
qsizetype SearchTextLength(const BookRecord& record);
