#pragma once

#include <string>

#include "library/book_record.h"
#include "library/settings_file.h"

// A window that stays where it was put: what the settings save reads.
class FixedWindow : public WindowPlacement {
public:
    explicit FixedWindow(WindowRect rect) : rect_(rect) {}
    WindowRect CurrentRect() const override { return rect_; }
    void PlaceAndShow(const WindowRect& rect) override { rect_ = rect; }

private:
    WindowRect rect_;
};

// Two different states of everything the program saves, for tests that interrupt saving:
// a window rectangle with a content folder, a few shelves of books with long comments, and
// one book's data. Big enough that writing the shelf data file takes a while.
struct SavedVersion {
    WindowRect rect;
    std::u16string contentFolder;
    ShelfRecords shelves;
    BookRecord book;
};

inline SavedVersion MakeSavedVersion(char16_t tag, int booksPerShelf) {
    SavedVersion version;
    version.rect = {10 + tag, 20 + tag, 800 + tag, 600 + tag};
    version.contentFolder = u"/home/user/Kindle ";
    version.contentFolder += tag;
    const std::u16string comment(200, tag);
    for (int s = 0; s < 4; ++s) {
        ShelfRecord shelf;
        shelf.name = u"本棚";
        shelf.name += tag;
        shelf.name += static_cast<char16_t>(u'0' + s);
        shelf.scrolly = s;
        for (int b = 0; b < booksPerShelf; ++b) {
            BookRecord book;
            const std::string digits = std::to_string(1000000 + b);
            book.ID = u"B00" + std::u16string(digits.begin(), digits.end());
            book.headline = u"見出し " + book.ID + u" | 著者";
            book.title = u"題";
            book.title += tag;
            book.number = b;
            book.author = u"著者";
            book.downloaddate = u"2020/7/16 8:42:51";
            book.getted = 1;
            book.thumburl = u"https://m.media-amazon.com/images/I/" + book.ID + u".jpg";
            book.comment = comment + u"\r\n" + comment;
            shelf.books.push_back(book);
        }
        version.shelves.push_back(shelf);
    }
    version.book.ID = u"B000000042";
    version.book.headline = u"一冊の見出し";
    version.book.headline += tag;
    version.book.comment = std::u16string(5000, tag);
    return version;
}
