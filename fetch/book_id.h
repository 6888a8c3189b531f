#pragma once

#include <optional>
#include <string>

// A book ID that was checked where it came in (a row, the shelf data file, a folder listing):
// it names a folder of its own inside the data folder and cannot change what a store address
// points at. Code that writes, deletes or opens something for a book takes this type.
class BookId {
public:
    // Nothing for an ID that could leave the data folder or hold control characters.
    static std::optional<BookId> From(const std::u16string& text);

    const std::u16string& Text() const { return text_; }
    // DataFolder() + ID: the book's folder.
    std::u16string Folder() const;

    friend bool operator==(const BookId&, const BookId&) = default;

private:
    explicit BookId(std::u16string text) : text_(std::move(text)) {}
    std::u16string text_;
};

// "https://" + StoreHost + "/dp/" + ID; characters that could end the path of an address
// (space, "?", "#", "%", non-ASCII) go percent-encoded, so the address always names the page.
std::u16string StorePageAddress(const BookId& id);
