/*
 * Cuts, cleans and converts UTF-16 text, and reads it line by line from a byte stream or from a
 * string in memory. Both readers keep the LF in the line and return -1 once nothing is left. The
 * stream reader keeps its place in the stream, while the string reader keeps it in the global
 * LineCursor, so two texts cannot be read in turns without saving and restoring it.
 */
#include "library/text.h"

#include <exception>
#include <limits>
#include <streambuf>

std::int32_t LineCursor = 0;

// Adds to pieces without clearing it. With "," the text "a,,b" gives "a", "" and "b", and "a,"
// gives "a" and "".
void SplitString(const std::u16string& text, const std::u16string& delimiter,
                 std::vector<std::u16string>& pieces) {
    if (text.empty()) {
        pieces.emplace_back();
        return;
    }
    // An empty delimiter would be found at start every time, and the loop would never advance.
    if (delimiter.empty()) return;
    std::size_t start = 0;
    for (;;) {
        std::size_t found = text.find(delimiter, start);
        if (found == std::u16string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
}

void ReplaceAll(std::u16string& text, const std::u16string& search,
                const std::u16string& replacement) {
    if (search.empty()) return;  // would never end
    std::size_t position = text.find(search);
    if (position == std::u16string::npos) return;
    // Built anew in one pass: replacing in place moves the rest of the text at every match.
    std::u16string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    do {
        result.append(text, copied, position - copied);
        result += replacement;
        // The search goes on behind the match in the old text, so matches never overlap: "aa" to
        // "b" turns "aaa" into "ba".
        copied = position + search.size();
    } while ((position = text.find(search, copied)) != std::u16string::npos);
    result.append(text, copied, std::u16string::npos);
    text.swap(result);
}

void TrimBlanks(std::u16string& text) {
    const char16_t* blanks = u" \t";
    std::size_t last = text.find_last_not_of(blanks);
    if (last == std::u16string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    // A non-blank unit is known to remain here, so the search finds a position.
    text.erase(0, text.find_first_not_of(blanks));
}

std::u16string OnOneLine(std::u16string_view text) {
    // Built in one pass: a field cut from a page may be the whole rest of a large page.
    std::u16string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The LF that follows gives the one space for the pair; "a\n\nb" still gets two spaces.
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        line.push_back(unit == u'\r' || unit == u'\n' ? u' ' : unit);
    }
    return line;
}

int ReadLine(std::istream& in, std::u16string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    while (in.good() && buffer) {
        int low = std::char_traits<char>::eof();
        // Stays at the end mark unless both bytes arrive, so one check of high covers an empty
        // rest and an odd byte.
        int high = low;
        try {
            // Reading the buffer directly bypasses the stream's own state handling, hence the
            // setstate calls here.
            low = buffer->sbumpc();
            if (low != std::char_traits<char>::eof()) high = buffer->sbumpc();
        } catch (const std::exception&) {
            // A read error (a folder opened as a file, a failing disk) ends the input.
            in.setstate(std::ios::badbit | std::ios::eofbit);
            break;
        }
        if (high == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);  // an odd last byte is no unit
            break;
        }
        // The low byte comes first: 0x42, 0x30 gives 0x3042.
        const char16_t unit = static_cast<char16_t>((high & 0xFF) << 8 | (low & 0xFF));
        if (unit == 0xFFFF) {
            in.setstate(std::ios::eofbit);  // the unit that stands for the end of the file
            break;
        }
        line.push_back(unit);
        if (unit == u'\n') break;
    }
    // A last line without LF is still returned; the next call then gives -1.
    return line.empty() ? -1 : static_cast<int>(line.size());
}

// Does not clear line, and the length returned includes what the caller left in it.
int ReadLineFromText(std::u16string& line, const std::u16string& source) {
    // As an unsigned size a negative cursor would be huge and look like the end of the text.
    if (LineCursor < 0) LineCursor = 0;
    bool appended = false;
    while (static_cast<std::size_t>(LineCursor) < source.size()) {
        const char16_t unit = source[LineCursor++];
        line.push_back(unit);
        appended = true;
        if (unit == u'\n') break;
    }
    return appended ? static_cast<int>(line.size()) : -1;
}

std::u16string IntToText(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::int32_t TextToInt(const std::u16string& text) {
    std::size_t i = 0;
    auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    // Saturate instead of overflowing on absurdly long numbers.
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max() + std::int64_t{1};
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Capping after each digit keeps the next multiplication by ten far inside 64 bits.
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    // Only a positive number can still be too large: "2147483648" gives 2147483647.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        value = std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}
