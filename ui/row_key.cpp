#include "ui/row_key.h"

#include <cstdint>
#include <vector>

#include "library/text.h"

std::u16string RowKey(const BookRecord& record) {
    std::u16string key = IntToText(static_cast<std::int32_t>(record.cover));
    key += record.getted == 0 ? u":c:" : record.isnew == 1 ? u":1:" : u":0:";
    key += record.ID;
    return key;
}

std::u16string BookIdOfKey(const std::u16string& key) {
    // The list reads the first column through a 1024-unit buffer.
    const std::u16string text = key.substr(0, 1023);
    std::vector<std::u16string> pieces;
    SplitString(text, u":", pieces);
    return pieces.size() > 2 ? pieces[2] : text;
}

RowKeyParts SplitRowKey(const std::u16string& key) {
    std::vector<std::u16string> pieces;
    SplitString(key, u":", pieces);
    if (pieces.size() <= 2) return {};
    return {pieces[1], pieces[2]};
}
