#include "fetch/book_data_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "fetch/data_file_hold.h"
#include "library/key_value_lines.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "platform/file_stamp.h"
#include "platform/shared_input_file.h"

namespace {

// Where another id could lead outside the data folder, or name nothing at all.
bool IsUnsafeUnit(char16_t unit) {
    const bool control = unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
    return control || unit == u'/' || unit == u'\\';
}

// The book data file's seven lines; the fifth is empty.
std::u16string BookDataText(const BookRecord& record) {
    std::u16string comment = record.comment;
    ReplaceAll(comment, u"\r", u"");
    ReplaceAll(comment, u"\n", u"<br>");

    // Line breaks in the other fields come out as spaces (AppendKeyValueLine): a page title
    // over two lines must not lose its second half, nor add a key of its own.
    std::u16string text;
    AppendKeyValueLine(text, u"headline", record.headline);
    AppendKeyValueLine(text, u"title", record.title);
    AppendKeyValueLine(text, u"number", IntToText(record.number));
    AppendKeyValueLine(text, u"author", record.author);
    AppendLineEnd(text);
    AppendKeyValueLine(text, u"thumburl", record.thumburl);
    AppendKeyValueLine(text, u"comment", comment);
    return text;
}

void AssignField(BookRecord& record, std::u16string_view key, std::u16string_view value) {
    if (key == u"headline") {
        record.headline = value;
    } else if (key == u"title") {
        record.title = value;
    } else if (key == u"number") {
        record.number = TextToInt(std::u16string(value));
    } else if (key == u"author") {
        record.author = value;
    } else if (key == u"thumburl") {
        record.thumburl = value;
    } else if (key == u"comment") {
        record.comment = value;
        ReplaceAll(record.comment, u"<br>", u"\r\n");
    }
}

// Assigns the fields named by the lines of a book data file's text.
void AssignDataText(BookRecord& record, const std::u16string& text) {
    KeyValueLines lines(text);
    std::u16string_view key, value;
    while (lines.Next(key, value)) AssignField(record, key, value);
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

bool IsSafeBookId(const std::u16string& id) {
    if (id.empty() || id == u"." || id == u"..") return false;
    for (char16_t unit : id) {
        if (IsUnsafeUnit(unit)) return false;
    }
    return true;
}

std::u16string BookFolder(const std::u16string& id) {
    if (!IsSafeBookId(id)) return {};
    return DataFolder() + id;
}

std::u16string BookDataFilePath(const std::u16string& id) {
    if (!IsSafeBookId(id)) return {};
    return BookFolder(id) + u"/data.txt";
}

std::u16string PageFilePath(const std::u16string& id) {
    if (!IsSafeBookId(id)) return {};
    return BookFolder(id) + u"/html.txt";
}

void CreateBookFolder(const std::u16string& id) {
    if (!IsSafeBookId(id)) return;
    std::error_code ignored;
    std::filesystem::create_directory(PathFromText(BookFolder(id)), ignored);
}

bool BookDataFileExists(const std::u16string& id) {
    if (!IsSafeBookId(id)) return false;
    const std::filesystem::path path = PathFromText(BookDataFilePath(id));
    SharedInputFile in(path);
    return static_cast<bool>(in) || IsFolder(path);
}

bool BookDataFileFound(const std::u16string& id) {
    if (!IsSafeBookId(id)) return false;
    std::error_code error;
    return std::filesystem::exists(PathFromText(BookDataFilePath(id)), error);
}

bool WriteBookDataFile(const BookRecord& record) {
    if (!IsSafeBookId(record.ID)) return false;
    std::string bytes;
    WideToUtf8(BookDataText(record), bytes);
    return WriteFileAtomically(PathFromText(BookDataFilePath(record.ID)), bytes);
}

void ReadBookDataFile(BookRecord& record) {
    if (!IsSafeBookId(record.ID)) return;
    std::u16string text;
    if (ReadFileUtf8(PathFromText(BookDataFilePath(record.ID)), text)) AssignDataText(record, text);
}

bool ReadBookDataFileIfPresent(BookRecord& record) {
    const std::optional<DataFileBytes> file = ReadBookDataBytes(record.ID);
    if (!file) return false;
    AssignBookDataBytes(record, file->bytes);
    record.datastamp = file->stamp;
    return true;
}

DataFileStamp BookDataFileStamp(const std::u16string& id) {
    if (!IsSafeBookId(id)) return {};
    const std::optional<FileStamp> stamp = FileStampOf(PathFromText(BookDataFilePath(id)));
    if (!stamp) return {};
    return {stamp->size, stamp->time};
}

std::optional<DataFileBytes> ReadBookDataBytes(const std::u16string& id) {
    if (!IsSafeBookId(id)) return std::nullopt;
    WaitWhileDataFileHeld(id);
    DataFileBytes file;
    file.stamp = BookDataFileStamp(id);
    // One open serves both the test of whether the book was fetched and the reading.
    const std::filesystem::path path = PathFromText(BookDataFilePath(id));
    SharedInputFile in(path);
    // A folder of that name (which Linux opens and Windows does not) counts as a fetched book
    // with nothing to take from it; a read error ends the reading the same way.
    if (!in) return IsFolder(path) ? std::optional<DataFileBytes>(file) : std::nullopt;
    char chunk[8192];
    do {
        in.read(chunk, sizeof chunk);
        file.bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    } while (in);
    return file;
}

void AssignBookDataBytes(BookRecord& record, const std::string& bytes) {
    std::u16string text;
    Utf8ToWide(bytes.c_str(), text);  // the text ends at the first zero byte
    AssignDataText(record, text);
}
