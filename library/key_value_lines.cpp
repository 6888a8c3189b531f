#include "library/key_value_lines.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <system_error>

#include "library/text.h"
#include "platform/shared_input_file.h"

namespace {

constexpr char16_t kEndOfFileUnit = 0xFFFF;
constexpr char16_t kByteOrderMark = 0xFEFF;

std::u16string_view TrimmedBlanks(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

// Where the reading starts: room for one unit more than the file seemed to hold, so that the
// read which takes it all sees the end as well. Only a start: the file may grow or shrink
// while it is read, and a pipe tells no size at all.
std::size_t FirstRoomInUnits(const std::filesystem::path& path) {
    constexpr std::size_t kLeast = 4096;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) return kLeast;
    return std::max(static_cast<std::size_t>(bytes / 2 + 1), kLeast);
}

}  // namespace

bool ReadUnitsFile(const std::filesystem::path& path, std::u16string& units) {
    units.clear();
    SharedInputFile file(path);
    if (!file) return false;
    // The bytes go straight into the units' own storage, two to a unit: a large file is held
    // once, not once as bytes and again as units.
    units.resize(FirstRoomInUnits(path));
    std::size_t bytes = 0;
    bool complete = true;
    for (;;) {
        const std::size_t room = units.size() * 2 - bytes;
        // A read error (a folder opened as a file, a failing disk) sets badbit: read() catches
        // what the file buffer throws.
        file.read(reinterpret_cast<char*>(units.data()) + bytes,
                  static_cast<std::streamsize>(room));
        bytes += static_cast<std::size_t>(file.gcount());
        if (!file) {
            complete = !file.bad();
            break;
        }
        units.resize(units.size() * 2);  // the file grew while it was read
    }
    units.resize(bytes / 2);  // an odd last byte is no unit
    // The file keeps each unit low byte first.
    if constexpr (std::endian::native == std::endian::big) {
        for (char16_t& unit : units) unit = static_cast<char16_t>(unit << 8 | unit >> 8);
    }
    const std::size_t end = units.find(kEndOfFileUnit);
    if (end != std::u16string::npos) units.resize(end);
    return complete;
}

KeyValueLines::KeyValueLines(std::u16string_view units) : rest_(units) {
    if (!rest_.empty() && rest_.front() == kByteOrderMark) rest_.remove_prefix(1);
}

namespace {

// The key and value of one line without its line end, as KeyValueLines gives them; false for a
// line without "=". A line with a CR inside is mended into flattened first.
bool SplitLine(std::u16string_view line, std::u16string& flattened, std::u16string_view& key,
               std::u16string_view& value) {
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (line.find(u'\r') != std::u16string_view::npos) {
        flattened = OnOneLine(line);
        line = flattened;
    }
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) return false;
    key = TrimmedBlanks(line.substr(0, equals));
    value = TrimmedBlanks(line.substr(equals + 1));
    return true;
}

}  // namespace

bool KeyValueLines::Next(std::u16string_view& key, std::u16string_view& value) {
    while (!rest_.empty()) {
        const std::size_t lineFeed = rest_.find(u'\n');
        const std::u16string_view line = rest_.substr(0, lineFeed);
        rest_.remove_prefix(lineFeed == std::u16string_view::npos ? rest_.size() : lineFeed + 1);
        if (SplitLine(line, flattened_, key, value)) return true;
    }
    return false;
}

KeyValueFileLines::KeyValueFileLines(const std::filesystem::path& path, std::size_t pieceUnits)
    : file_(path),
      pieceUnits_(std::max<std::size_t>(pieceUnits, 1)),
      complete_(static_cast<bool>(file_)) {
    ended_ = !complete_;
}

bool KeyValueFileLines::Next(std::u16string_view& key, std::u16string_view& value) {
    for (;;) {
        const std::size_t lineFeed = units_.find(u'\n', start_);
        if (lineFeed == std::u16string::npos && !ended_) {
            ReadMore();
            continue;
        }
        if (start_ == units_.size()) return false;
        const std::size_t end = lineFeed == std::u16string::npos ? units_.size() : lineFeed;
        const std::u16string_view line(units_.data() + start_, end - start_);
        start_ = lineFeed == std::u16string::npos ? units_.size() : lineFeed + 1;
        if (SplitLine(line, flattened_, key, value)) return true;
    }
}

void KeyValueFileLines::ReadMore() {
    units_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = units_.size();
    // A line longer than a piece reads on in ever larger pieces: it is looked through for its
    // end a few times, not once for every piece of it.
    const std::size_t more = std::max(pieceUnits_, kept);
    units_.resize(kept + more);
    // Bytes straight into the units' storage; all that was asked for comes unless the file
    // ends, so an odd byte can only be the last one.
    file_.read(reinterpret_cast<char*>(units_.data() + kept),
               static_cast<std::streamsize>(more * 2));
    const std::size_t bytes = static_cast<std::size_t>(file_.gcount());
    units_.resize(kept + bytes / 2);
    if (!file_) {
        ended_ = true;
        complete_ = !file_.bad();
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = kept; i < units_.size(); ++i) {
            units_[i] = static_cast<char16_t>(units_[i] << 8 | units_[i] >> 8);
        }
    }
    const std::size_t endOfFile = units_.find(kEndOfFileUnit, kept);
    if (endOfFile != std::u16string::npos) {
        units_.resize(endOfFile);
        if (!ended_) {
            // What follows the end is never read, but a read error there still counts.
            file_.ignore(std::numeric_limits<std::streamsize>::max());
            complete_ = !file_.bad();
            ended_ = true;
        }
    }
    if (firstPiece_) {
        firstPiece_ = false;
        if (!units_.empty() && units_.front() == kByteOrderMark) start_ = 1;
    }
}

namespace {

void AppendUnits(std::u16string& text, std::u16string_view units) { text.append(units); }
void AppendUnits(Utf16LeFileBytes& file, std::u16string_view units) { file.Append(units); }

template <class Text>
void AppendLine(Text& text, std::u16string_view key, std::u16string_view value) {
    AppendUnits(text, key);
    AppendUnits(text, u" = ");
    // Most values hold no line break: those are appended without a copy of their own.
    if (value.find_first_of(u"\r\n") == std::u16string_view::npos)
        AppendUnits(text, value);
    else
        AppendUnits(text, OnOneLine(value));
    AppendUnits(text, u"\r\n");
}

}  // namespace

void AppendKeyValueLine(std::u16string& text, std::u16string_view key, std::u16string_view value) {
    AppendLine(text, key, value);
}

void AppendLineEnd(std::u16string& text) { text.append(u"\r\n"); }

std::string Utf16LeBytes(std::u16string_view text) {
    Utf16LeFileBytes file;
    file.Append(text);
    return file.TakeBytes();
}

void Utf16LeFileBytes::Append(std::u16string_view text) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + text.size() * 2);
    char* out = bytes_.data() + at;
    for (char16_t unit : text) {
        if (unit == kEndOfFileUnit) unit = 0xFFFD;
        *out++ = static_cast<char>(unit & 0xFF);
        *out++ = static_cast<char>(unit >> 8);
    }
}

void Utf16LeFileBytes::AppendKeyValueLine(std::u16string_view key, std::u16string_view value) {
    AppendLine(*this, key, value);
}

void Utf16LeFileBytes::AppendLineEnd() { Append(u"\r\n"); }
