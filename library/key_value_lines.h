#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/shared_input_file.h"

// Lines of "key = value" in files of UTF-16LE units (low byte first, no byte-order mark,
// CR LF line ends): the settings file and the shelf data file (and, once decoded, the book
// data file). Each is written whole; the shelf data file, which can be large, is read a piece
// at a time, the others whole.

// The units of the file at path, read whole: up to an odd last byte or a unit U+FFFF, which
// stands for the end of the file. False when the file could not be opened or a read error broke
// the reading off (units then hold what came before it): not everything stored was seen.
bool ReadUnitsFile(const std::filesystem::path& path, std::u16string& units);

// Walks the lines of units. Next gives the key and value of the next line that holds "=",
// split at the first "=" and trimmed of spaces and tabs (after one trailing LF, then one
// trailing CR, came off the line, and any other CR became a space, as the writer would write
// it). False at the end of the units. Key and value are views, into the units or (for a line
// with a CR inside) into the walker's own copy: use them before the next call to Next.
// One byte-order mark at the start, which editors such as Notepad put there, is skipped: it
// would make the first key one that nothing knows.
class KeyValueLines {
public:
    explicit KeyValueLines(std::u16string_view units);
    bool Next(std::u16string_view& key, std::u16string_view& value);

private:
    std::u16string_view rest_;
    std::u16string flattened_;
};

// The lines KeyValueLines gives for the units ReadUnitsFile reads, read from the file a piece
// of pieceUnits units at a time (or a line, where a line is longer): a large file is never
// held whole. Key and value are views into the piece held: use them before the next call to
// Next.
class KeyValueFileLines {
public:
    explicit KeyValueFileLines(const std::filesystem::path& path, std::size_t pieceUnits = 32768);
    bool Next(std::u16string_view& key, std::u16string_view& value);
    // Once Next gave false: false when the file could not be opened or a read error broke the
    // reading off, so that not everything stored was seen.
    bool Complete() const { return complete_; }

private:
    // Keeps the units from start_ on (a line begun) and reads more after them.
    void ReadMore();

    SharedInputFile file_;
    std::u16string units_;  // the piece held: units_[start_, units_.size()) are unread lines
    std::size_t start_ = 0;
    std::size_t pieceUnits_;
    bool ended_ = false;
    bool complete_;
    bool firstPiece_ = true;
    std::u16string flattened_;
};

// Appends key + " = " + value + CR LF. Line breaks in the value become spaces: no value
// may start a line of its own.
void AppendKeyValueLine(std::u16string& text, std::u16string_view key, std::u16string_view value);

// Appends CR LF alone.
void AppendLineEnd(std::u16string& text);

// The file's bytes for text: each unit low byte first. A unit U+FFFF, which would read back as
// the end of the file and cut off everything after it, is written as U+FFFD.
std::string Utf16LeBytes(std::u16string_view text);

// A file's bytes built line by line, as Utf16LeBytes would give them for the text the
// functions above would build: a large file is not held as units first and as bytes again.
class Utf16LeFileBytes {
public:
    void Reserve(std::size_t units) { bytes_.reserve(units * 2); }
    void Append(std::u16string_view text);
    void AppendKeyValueLine(std::u16string_view key, std::u16string_view value);
    void AppendLineEnd();
    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }

private:
    std::string bytes_;
};
