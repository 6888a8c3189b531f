/*
 * Packs a cover handle, a flag and a book ID into one colon-separated string and takes it apart
 * again. Writers and readers share the field order, so a change to one must be made in the others.
 */
#include "ui/row_key.h"

#include <cstdint>
#include <vector>

#include "library/text.h"

std::u16string RowKey(const BookRecord& record) {
    // Missing data wins over new: with getted 0 the flag is "c" even when isnew is 1.
    return RowKey(record.cover,
                  record.getted == 0  ? kNoDataFlag
                  : record.isnew == 1 ? u"1"
                                      : u"0",
                  record.ID);
}

std::u16string RowKey(ImageHandle cover, std::u16string_view flag, const std::u16string& id) {
    std::u16string key = IntToText(static_cast<std::int32_t>(cover));
    key += u':';
    key += flag;
    key += u':';
    key += id;
    return key;
}

std::u16string BookIdOfKey(const std::u16string& key) {
    // The list reads the first column through a 1024-unit buffer.
    const std::u16string text = key.substr(0, 1023);
    std::vector<std::u16string> pieces;
    SplitString(text, u":", pieces);
    return pieces.size() > 2 ? pieces[2] : text;
}

std::u16string_view BookIdOfKey(QStringView key) {
    // The view points into the key's own buffer, so the result is good only while that text lives
    // unchanged.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(key.utf16()),
                                   static_cast<std::size_t>(key.size()));
    const std::size_t first = text.find(u':');
    const std::size_t second = first == text.npos ? text.npos : text.find(u':', first + 1);
    if (second == text.npos) return text;
    // A further colon ends the ID: "5:0:ab:cd" gives "ab", as the colons at 3 and 6 leave two
    // units between them.
    const std::size_t end = text.find(u':', second + 1);
    return text.substr(second + 1, end == text.npos ? text.npos : end - second - 1);
}

RowKeyParts SplitRowKey(const std::u16string& key) {
    std::vector<std::u16string> pieces;
    SplitString(key, u":", pieces);
    if (pieces.size() <= 2) return {};
    return {pieces[1], pieces[2]};
}
