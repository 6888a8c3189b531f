#include "library/shelf_data_file.h"

#include <string_view>
#include <system_error>
#include <unordered_map>

#include "library/key_value_lines.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace {

using namespace std::string_view_literals;

// A number field's value: short enough to be held without an allocation.
std::int32_t NumberIn(std::u16string_view value) { return TextToInt(std::u16string(value)); }

// The comment as held in memory: each "<br>" of the file becomes CR LF.
void AssignComment(std::u16string& comment, std::u16string_view value) {
    constexpr std::u16string_view kBreak = u"<br>";
    comment.clear();
    for (std::size_t at = value.find(kBreak); at != std::u16string_view::npos;
         at = value.find(kBreak)) {
        comment.append(value.substr(0, at)).append(u"\r\n");
        value.remove_prefix(at + kBreak.size());
    }
    comment.append(value);
}

// Reading where the shelf list lives: the shelf and the book that field lines go to.
class ShelfDataReader {
public:
    ShelfDataReader(ShelfRecords& shelves, ShelfLoadSink& sink) : shelves_(shelves), sink_(sink) {}

    void Apply(std::u16string_view key, std::u16string_view value) {
        if (key == u"shelf.name"sv) {
            OpenShelf(std::u16string(value));
        } else if (key == u"shelf.scrolly"sv) {
            if (shelf_) shelf_->scrolly = NumberIn(value);
        } else if (key == u"list.ID"sv) {
            if (shelf_) OpenBook(value);
        } else if (book_) {
            SetField(key, value);
        }
    }

private:
    void OpenShelf(const std::u16string& name) {
        shelf_ = FindShelf(shelves_, name);
        if (shelf_) return;
        shelves_.push_back(ShelfRecord{name, {}, 0});
        shelf_ = &shelves_.back();
        sink_.AddShelfTab(name);
        // The current book stays: field lines that follow still go to it.
    }

    void OpenBook(std::u16string_view id) {
        BookIndex& index = IndexOf(*shelf_);
        const auto found = index.find(id);
        if (found != index.end()) {
            book_ = found->second;
            return;
        }
        shelf_->books.push_back(BookRecord{});
        book_ = &shelf_->books.back();
        book_->ID = id;
        book_->cover = sink_.CoverFor(book_->ID);
        index.emplace(book_->ID, book_);
    }

    // A shelf may hold thousands of books: walking its list for every "list.ID" line would
    // make reading quadratic. The index gives what a walk from the front would find. Its keys
    // are the books' own IDs, which stay in place and unchanged while the file is read.
    using BookIndex = std::unordered_map<std::u16string_view, BookRecord*>;
    BookIndex& IndexOf(ShelfRecord& shelf) {
        auto [entry, added] = indexes_.try_emplace(&shelf);
        if (added) {
            for (BookRecord& book : shelf.books) entry->second.try_emplace(book.ID, &book);
        }
        return entry->second;
    }

    void SetField(std::u16string_view key, std::u16string_view value) {
        if (key == u"list.headline"sv) {
            book_->headline = value;
        } else if (key == u"list.title"sv) {
            book_->title = value;
        } else if (key == u"list.number"sv) {
            book_->number = NumberIn(value);
        } else if (key == u"list.author"sv) {
            book_->author = value;
        } else if (key == u"list.downloaddate"sv) {
            book_->downloaddate = value;
        } else if (key == u"list.getted"sv) {
            book_->getted = NumberIn(value);
        } else if (key == u"list.thumburl"sv) {
            book_->thumburl = value;
        } else if (key == u"list.comment"sv) {
            AssignComment(book_->comment, value);
        }
    }

    ShelfRecords& shelves_;
    ShelfLoadSink& sink_;
    ShelfRecord* shelf_ = nullptr;
    BookRecord* book_ = nullptr;
    std::unordered_map<const ShelfRecord*, BookIndex> indexes_;
};

// Comments keep their line breaks on one line of the file.
std::u16string EscapedComment(std::u16string comment) {
    ReplaceAll(comment, u"\r", u"");
    ReplaceAll(comment, u"\n", u"<br>");
    return comment;
}

// About as many units as the file will hold, so that its bytes are mostly made in place
// rather than moved to ever larger room.
std::size_t UnitsToReserve(const ShelfRecords& shelves) {
    constexpr std::size_t kKeysOfShelf = 40, kKeysOfBook = 160, kNumbers = 12;
    std::size_t units = 0;
    for (const ShelfRecord& shelf : shelves) {
        units += kKeysOfShelf + shelf.name.size();
        for (const BookRecord& book : shelf.books) {
            units += kKeysOfBook + kNumbers + book.ID.size() + book.headline.size() +
                     book.title.size() + book.author.size() + book.downloaddate.size() +
                     book.thumburl.size() + book.comment.size();
        }
    }
    return units;
}

std::string ShelfDataBytes(const ShelfRecords& shelves) {
    Utf16LeFileBytes file;
    file.Reserve(UnitsToReserve(shelves));
    for (const ShelfRecord& shelf : shelves) {
        file.AppendKeyValueLine(u"shelf.name", shelf.name);
        file.AppendKeyValueLine(u"shelf.scrolly", IntToText(shelf.scrolly));
        for (const BookRecord& book : shelf.books) {
            file.AppendKeyValueLine(u"list.ID", book.ID);
            file.AppendKeyValueLine(u"list.headline", book.headline);
            file.AppendKeyValueLine(u"list.title", book.title);
            file.AppendKeyValueLine(u"list.number", IntToText(book.number));
            file.AppendKeyValueLine(u"list.author", book.author);
            file.AppendKeyValueLine(u"list.downloaddate", book.downloaddate);
            file.AppendKeyValueLine(u"list.getted", IntToText(book.getted));
            file.AppendKeyValueLine(u"list.thumburl", book.thumburl);
            file.AppendKeyValueLine(u"list.comment", EscapedComment(book.comment));
        }
        file.AppendLineEnd();
    }
    return file.TakeBytes();
}

// Merging at shutdown: no tabs to add and no covers to show any more.
class NoShelfLoadSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override {}
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
};

void ReportSaveFailure(Prompter& prompter) {
    prompter.Show(u"本棚データの保存に失敗しました。", PromptIcon::Warning, PromptButtons::Ok);
}

}  // namespace

std::u16string ShelfNameAsStored(const std::u16string& name) {
    std::u16string stored = OnOneLine(name);
    TrimBlanks(stored);
    return stored;
}

bool LoadShelfData(const std::u16string& shelfDataPath, ShelfRecords& shelves,
                   ShelfLoadSink& sink) {
    // Read a piece at a time: the file of a large library is never held whole beside the
    // shelves made from it.
    KeyValueFileLines lines(PathFromText(shelfDataPath));
    ShelfDataReader reader(shelves, sink);
    std::u16string_view key, value;
    while (lines.Next(key, value)) reader.Apply(key, value);
    // A read that broke off has not seen every stored shelf; what it saw is merged all the same.
    return lines.Complete();
}

bool SaveShelfData(const std::u16string& shelfDataPath, const ShelfRecords& shelves,
                   Prompter& prompter) {
    if (WriteFileAtomically(PathFromText(shelfDataPath), ShelfDataBytes(shelves))) return true;
    ReportSaveFailure(prompter);
    return false;
}

bool SaveShelvesAtShutdown(const std::u16string& shelfDataPath, const ShelfRecords& shelves,
                           bool fileWasRead, Prompter& prompter) {
    if (fileWasRead) return SaveShelfData(shelfDataPath, shelves, prompter);

    // The stored shelves never reached the list in this run: merge them in first, as a
    // scan would have, so that neither they nor the shelves made in this run are lost.
    ShelfRecords merged = shelves;
    NoShelfLoadSink noSink;
    if (!LoadShelfData(shelfDataPath, merged, noSink)) {
        std::error_code error;
        if (std::filesystem::exists(PathFromText(shelfDataPath), error) || error) {
            // A stored file we cannot read must not be replaced by what little we hold.
            ReportSaveFailure(prompter);
            return false;
        }
    }
    return SaveShelfData(shelfDataPath, merged, prompter);
}
