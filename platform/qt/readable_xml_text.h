#pragma once

#include <QString>

// Mends the text of an XML document where one bad character would fail the whole reading but
// the markup around it is sound: NULs at its end (a file padded by its writer) are dropped,
// a character XML does not allow (a C0 control other than tab, LF and CR, U+FFFE, U+FFFF, a
// lone surrogate) becomes U+FFFD, and so does a character reference that is malformed or names
// such a character. Text inside comments, CDATA sections and processing instructions keeps
// its references, which are no references there. The markup itself is not touched: a file
// cut short or with broken tags stays so.
void MendXmlText(QString& text);
