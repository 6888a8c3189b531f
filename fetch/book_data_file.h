#pragma once

#include <optional>
#include <string>

#include "library/book_record.h"

// True when id can name a file of its own: not empty, no "/", "\\", control character or
// NUL, not "." or "..". Other IDs never touch a file.
bool IsSafeBookId(const std::u16string& id);

// DataFolder() + id; empty for an unsafe id.
std::u16string BookFolder(const std::u16string& id);
// BookFolder + "/data.txt" and "/html.txt"; empty for an unsafe id.
std::u16string BookDataFilePath(const std::u16string& id);
std::u16string PageFilePath(const std::u16string& id);

// Creates the book's folder (one level), ignoring failure.
void CreateBookFolder(const std::u16string& id);

// True when the book's data file can be opened for reading (the book was fetched).
bool BookDataFileExists(const std::u16string& id);
// True when something is at the book's data file path: looked up, never opened, so that
// thousands are quick to tell.
bool BookDataFileFound(const std::u16string& id);

// Writes the seven lines of the book data file, replacing it atomically; false on failure.
bool WriteBookDataFile(const BookRecord& record);

// Assigns the fields named in the book data file.
void ReadBookDataFile(BookRecord& record);

// Reads the book data file when it can be opened for reading and returns true; false when
// it cannot (the book was never fetched). The same as BookDataFileExists followed by
// ReadBookDataFile, with one open of the file.
bool ReadBookDataFileIfPresent(BookRecord& record);
// The version of the book's data file found now; unknown when there is no file.
DataFileStamp BookDataFileStamp(const std::u16string& id);

// The same in two halves, so that the file can be read ahead of time on another thread: the
// file's bytes (empty when it is there but cannot be read) with the version they were read
// from, nothing when it cannot be opened ...
struct DataFileBytes {
    std::string bytes;
    // Taken before the reading: a change during it gives a newer version than this one.
    DataFileStamp stamp;
};
std::optional<DataFileBytes> ReadBookDataBytes(const std::u16string& id);
// ... and the fields those bytes name, assigned to the record.
void AssignBookDataBytes(BookRecord& record, const std::string& bytes);
