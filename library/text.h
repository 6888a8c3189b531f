#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by every part of the program. All text is UTF-16 (std::u16string),
// compared and searched by 16-bit units.

// Appends the pieces of text cut at every delimiter, empty pieces included.
// An empty text gives one empty piece; an empty delimiter gives nothing.
void SplitString(const std::u16string& text, const std::u16string& delimiter,
                 std::vector<std::u16string>& pieces);

// Replaces every occurrence of search (not empty); an inserted replacement is never searched again.
void ReplaceAll(std::u16string& text, const std::u16string& search,
                const std::u16string& replacement);

// Removes leading and trailing spaces and tabs only.
void TrimBlanks(std::u16string& text);

// The text with every line break (CR LF, a lone CR or a lone LF) turned into one space: a
// value of the line-based files that can never start a line of its own.
std::u16string OnOneLine(std::u16string_view text);

// Reads one line of UTF-16LE units from a binary stream, line end included.
// Returns the line's length, or -1 at the end of the stream when nothing was read.
// A unit U+FFFF reads as the end of the stream.
int ReadLine(std::istream& in, std::u16string& line);

// Position in the text read by ReadLineFromText; set it to 0 before reading a new text.
extern std::int32_t LineCursor;

// Appends the units of source from LineCursor up to and including the next LF.
int ReadLineFromText(std::u16string& line, const std::u16string& source);

// Reads a whole UTF-8 file; false (and empty text) when missing, unreadable or empty.
bool ReadFileUtf8(const std::filesystem::path& path, std::u16string& text);

// UTF-16 to UTF-8 for a file, no terminator; a lone surrogate or a zero unit becomes U+FFFD,
// so that nothing after it is lost. Returns the byte count.
std::size_t WideToUtf8(const std::u16string& text, std::string& bytes);

// Zero-terminated UTF-8 to UTF-16 (ill-formed sequences become U+FFFD); returns twice the
// number of units produced, terminator included.
int Utf8ToWide(const char* bytes, std::u16string& text);

// Text in the system's 8-bit code page (UTF-8 here), up to the first zero byte; a byte of a
// file name kept as text (see TextFromPath) becomes that byte again.
std::string WideToAnsi(const std::u16string& text);

// Decimal text of value, minus sign when negative.
std::u16string IntToText(std::int32_t value);

// Decimal reading as the data files use it: leading white space, optional sign, digits up to
// the first other character; 0 without digits.
std::int32_t TextToInt(const std::u16string& text);

// A file system path from program text.
std::filesystem::path PathFromText(const std::u16string& text);

// Program text from a file system path (UTF-8 names). A byte that is not UTF-8 becomes the
// lone surrogate U+DC00 + byte, which PathFromText turns back into that byte: a name read
// from the file system reaches it again unchanged.
std::u16string TextFromPath(const std::filesystem::path& path);
