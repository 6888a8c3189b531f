#pragma once

#include <string>

// Book texts keep the character references of the store's pages as they were written
// ("&amp;", "&#39;", "&#x3042;"). What a person reads, in the list, in the search and in the
// export, has them decoded; the stored texts and the files never change.

// The text as a person reads it: the named references of HTML 4 (with "&apos;") and decimal and
// hex numeric references, each ended by ";", decoded once; anything else, a broken reference
// included, as written. Returns text itself when it holds no "&", else the decoded text, kept
// in scratch.
const std::u16string& ReadableText(const std::u16string& text, std::u16string& scratch);

// The same as a copy.
std::u16string ReadableCopy(const std::u16string& text);
