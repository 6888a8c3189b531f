#pragma once

#include <istream>
#include <string>

// Lines of "key = value" in files of UTF-16LE units (low byte first, no byte-order mark,
// CR LF line ends): the settings file and the shelf data file.

// Reads lines up to the next one that holds "=" and gives its key and value, split at the
// first "=" and trimmed of spaces and tabs. False at the end of the file.
bool ReadKeyValueLine(std::istream& in, std::u16string& key, std::u16string& value);

// Appends key + " = " + value + CR LF.
void AppendKeyValueLine(std::string& bytes, const std::u16string& key, const std::u16string& value);

// Appends CR LF alone.
void AppendLineEnd(std::string& bytes);
