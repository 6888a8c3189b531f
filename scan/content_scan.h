#pragma once

#include <string>

#include "library/book_record.h"

// Appends one record (ID and downloaddate only) for every book folder of contentFolder, in
// the order the file system lists them. False when the folder cannot be listed.
bool ListBookFolders(const std::u16string& contentFolder, BookRecords& books);

// The download date text of the folder at path: its creation time in UTC,
// "year/month/day hour:mm:ss".
std::u16string FolderDate(const std::u16string& path);
