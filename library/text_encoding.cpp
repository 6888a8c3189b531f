// Conversions between the program's UTF-16 text, UTF-8 bytes and file system paths.
#include <system_error>

#include "library/text.h"
#include "platform/long_path.h"
#include "platform/shared_input_file.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& text, char32_t codePoint) {
    if (codePoint < 0x10000) {
        text.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// A byte of a file name that is not UTF-8 is kept as the lone surrogate U+DC00 + byte, which
// no well-formed UTF-8 gives, so that the name can be turned back into the same bytes.
constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= kEscapedByteBase + 0x80 && unit <= 0xDCFF; }

// Decodes up to the first zero byte. Each maximal ill-formed subpart (a lead byte with the
// continuation bytes that were still valid for it, or one stray byte) becomes one U+FFFD, or,
// with escapeBytes, each of its bytes becomes U+DC00 + byte.
void DecodeUtf8(const unsigned char* bytes, std::u16string& text, bool escapeBytes = false) {
    while (*bytes) {
        const unsigned char* const start = bytes;
        const unsigned char lead = *bytes++;
        if (lead < 0x80) {
            text.push_back(lead);
            continue;
        }
        int trailCount = 0;
        char32_t codePoint = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the next continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailCount = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailCount = 2;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailCount = 3;
            codePoint = lead & 0x07;
            if (lead == 0xF0) low = 0x90;   // no overlong forms
            if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else if (escapeBytes) {
            text.push_back(static_cast<char16_t>(kEscapedByteBase + lead));
            continue;
        } else {
            text.push_back(kReplacement);
            continue;
        }
        bool complete = true;
        for (int i = 0; i < trailCount; ++i) {
            const unsigned char trail = *bytes;  // the zero terminator fails the range check
            if (trail < low || trail > high) {
                complete = false;
                break;
            }
            codePoint = codePoint << 6 | (trail & 0x3F);
            ++bytes;
            low = 0x80;
            high = 0xBF;
        }
        if (complete) {
            AppendCodePoint(text, codePoint);
        } else if (escapeBytes) {
            for (const unsigned char* b = start; b < bytes; ++b) {
                text.push_back(static_cast<char16_t>(kEscapedByteBase + *b));
            }
        } else {
            text.push_back(kReplacement);  // the offending byte starts the next round
        }
    }
}

void AppendUtf8(std::string& bytes, char32_t codePoint) {
    if (codePoint < 0x80) {
        bytes.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | codePoint >> 6));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        bytes.push_back(static_cast<char>(0xE0 | codePoint >> 12));
        bytes.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xF0 | codePoint >> 18));
        bytes.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// What a zero unit does to an encoding: it ends a text that goes on as a C string (a path, a
// request), and it is replaced in a text that goes into a file, so that the lines after it are
// kept.
enum class ZeroUnit { Ends, Replaced };

// Encodes text; a lone surrogate becomes loneSurrogate, or, with unescapeBytes, the byte it
// stands for when it is an escaped one. A zero unit becomes loneSurrogate too when it does not
// end the text.
std::string EncodeUtf8(const std::u16string& text, const std::string& loneSurrogate, ZeroUnit zero,
                       bool unescapeBytes = false) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == 0) {
            if (zero == ZeroUnit::Ends) break;
            bytes += loneSurrogate;
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(bytes, unit);
        } else if (unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            AppendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unescapeBytes && IsEscapedByte(unit)) {
            bytes.push_back(static_cast<char>(unit - kEscapedByteBase));
        } else {
            bytes += loneSurrogate;
        }
    }
    return bytes;
}

}  // namespace

int Utf8ToWide(const char* bytes, std::u16string& text) {
    text.clear();
    if (bytes) DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes), text);
    return static_cast<int>(2 * (text.size() + 1));
}

std::size_t WideToUtf8(const std::u16string& text, std::string& bytes) {
    bytes = EncodeUtf8(text, "\xEF\xBF\xBD", ZeroUnit::Replaced);
    return bytes.size();
}

std::string WideToAnsi(const std::u16string& text) {
    // The 8-bit code page is UTF-8 here; "?" is its default character. A byte of a file name
    // kept as text goes back as that byte, so that image paths name the same file.
    return EncodeUtf8(text, "?", ZeroUnit::Ends, true);
}

bool ReadFileUtf8(const std::filesystem::path& path, std::u16string& text) {
    text.clear();
    SharedInputFile file(path);
    if (!file) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) return false;
    std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
    file.read(buffer.data(), static_cast<std::streamsize>(size));
    const std::streamsize read = file.gcount();
    if (read <= 0) return false;
    buffer[static_cast<std::size_t>(read)] = '\0';
    Utf8ToWide(buffer.c_str(), text);
    return true;
}

// Where the system names files in UTF-16 (Windows), a name and its text are the same units;
// elsewhere names are bytes, read as UTF-8 with the bytes that are not kept as they are.
constexpr bool kWideFileNames = sizeof(std::filesystem::path::value_type) == sizeof(char16_t);

std::filesystem::path PathFromText(const std::u16string& text) {
    if constexpr (kWideFileNames) {
        // A long path in the form that reaches the disk at any length, wherever it is used.
        return std::filesystem::path(LongPathForm(std::wstring(text.begin(), text.end())));
    } else {
        return std::filesystem::path(EncodeUtf8(text, "\xEF\xBF\xBD", ZeroUnit::Ends, true));
    }
}

std::u16string TextFromPath(const std::filesystem::path& path) {
    if constexpr (kWideFileNames) {
        const auto& native = path.native();
        return std::u16string(native.begin(), native.end());
    } else {
        std::u16string text;
        DecodeUtf8(reinterpret_cast<const unsigned char*>(path.c_str()), text, true);
        return text;
    }
}
