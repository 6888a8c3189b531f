#include "library/key_value_lines.h"

#include "library/text.h"

namespace {

void AppendUnits(std::string& bytes, const std::u16string& text) {
    for (char16_t unit : text) {
        // U+FFFF reads back as the end of the file and would cut off everything after it.
        if (unit == 0xFFFF) unit = 0xFFFD;
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

}  // namespace

bool ReadKeyValueLine(std::istream& in, std::u16string& key, std::u16string& value) {
    std::u16string line;
    while (ReadLine(in, line) >= 0) {
        if (!line.empty() && line.back() == u'\n') line.pop_back();
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string::npos) continue;
        key = line.substr(0, equals);
        value = line.substr(equals + 1);
        TrimBlanks(key);
        TrimBlanks(value);
        return true;
    }
    return false;
}

void AppendKeyValueLine(std::string& bytes, const std::u16string& key,
                        const std::u16string& value) {
    AppendUnits(bytes, key);
    AppendUnits(bytes, u" = ");
    AppendUnits(bytes, value);
    AppendLineEnd(bytes);
}

void AppendLineEnd(std::string& bytes) { AppendUnits(bytes, u"\r\n"); }
