#pragma once

#include <QStringView>
#include <string>
#include <string_view>

#include "library/book_record.h"

// The text of a row's first column: cover handle, ":1:" or ":0:" (new badge) and the ID;
// ":c:" for a book shown from the reading app's catalogue before any data of its own.
std::u16string RowKey(const BookRecord& record);
// The same for a row drawn with cover and flag ("1", "0" or "c") that leads with the book id.
std::u16string RowKey(ImageHandle cover, std::u16string_view flag, const std::u16string& id);

// What a row key holds for drawing and lookup.
struct RowKeyParts {
    std::u16string flag;  // "1" draws the new badge, "c" marks a book without data
    std::u16string id;
};

inline constexpr char16_t kNoDataFlag[] = u"c";

// The ID of a row key: its third field, or the whole text when it has fewer than three.
std::u16string BookIdOfKey(const std::u16string& key);
// The same without a copy, for keys read where they lie in the list's rows.
std::u16string_view BookIdOfKey(QStringView key);

// Flag and ID for drawing: both empty when the key has fewer than three fields.
RowKeyParts SplitRowKey(const std::u16string& key);
