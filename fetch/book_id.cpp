/*
 * Turns text into a checked BookId and builds the book's folder path and store page address from
 * it. Text becomes a BookId only through From, so the other two use the ID without checking it
 * again.
 */
#include "fetch/book_id.h"

#include <utility>

#include "fetch/book_data_file.h"
#include "fetch/store_hosts.h"
#include "library/text.h"

std::optional<BookId> BookId::From(const std::u16string& text) {
    if (!IsSafeBookId(text)) return std::nullopt;
    return BookId(text);
}

std::u16string BookId::Folder() const { return BookFolder(text_); }

namespace {

bool IsPlainAddressUnit(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.' || unit == u'_' ||
           unit == u'~';
}

}  // namespace

std::u16string StorePageAddress(const BookId& id) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::string bytes;
    WideToUtf8(id.Text(), bytes);
    std::u16string path;
    for (const char byte : bytes) {
        const auto unit = static_cast<unsigned char>(byte);
        if (IsPlainAddressUnit(unit)) {
            path += static_cast<char16_t>(unit);
        } else {
            // Escapes go byte by byte over the UTF-8 form, high half first: a space (0x20) becomes
            // %20, and é (0xC3 0xA9) becomes %C3%A9.
            path += u'%';
            path += kHex[unit >> 4];
            path += kHex[unit & 0x0F];
        }
    }
    return u"https://" + StoreHost + u"/dp/" + path;
}
