/*
 * Works on a raw HTTP/1.x answer held in one buffer: finds its status and the start of its body,
 * cuts the header off and judges whether the answer arrived whole. IsWholeAnswer needs the header
 * still in place, so it has to run before StripResponseHeader. The blank line is searched for as
 * text, so the buffer must end in a NUL.
 */
#include "fetch/http_response.h"

#include <algorithm>
#include <cctype>
#include <cstring>

int ResponseStatus(const unsigned char* data, std::size_t size) {
    static const char prefix[] = "HTTP/1.";
    const std::size_t prefixLength = sizeof prefix - 1;
    // At least twelve bytes, as in "HTTP/1.1 200": the prefix, a minor version digit, a space and
    // three status digits.
    if (size < prefixLength + 5 || std::memcmp(data, prefix, prefixLength) != 0) return 0;
    const unsigned char* p = data + prefixLength;
    if (p[0] < '0' || p[0] > '9' || p[1] != ' ') return 0;
    int status = 0;
    for (int i = 2; i < 5; ++i) {
        if (p[i] < '0' || p[i] > '9') return 0;
        status = status * 10 + (p[i] - '0');
    }
    return status;
}

bool IsNoSuchPageStatus(int status) { return status == 404 || status == 410; }

std::size_t ResponseBodyStart(const unsigned char* data) {
    const char* text = reinterpret_cast<const char*>(data);
    const char* blank = std::strstr(text, "\r\n\r\n");
    if (blank == nullptr || blank == text) return 0;
    return static_cast<std::size_t>(blank - text) + 4;
}

// The name is matched together with the line break before it, so it counts only at the start of a
// line, in upper or lower case. The first such field decides; -1 means no usable length.
long long AnnouncedLength(std::string_view header) {
    static constexpr std::string_view kField = "\r\ncontent-length:";
    for (std::size_t at = header.find("\r\n"); at != std::string_view::npos;
         at = header.find("\r\n", at + 2)) {
        if (header.size() - at < kField.size()) break;
        bool matches = true;
        for (std::size_t i = 0; i < kField.size() && matches; ++i) {
            matches = std::tolower(static_cast<unsigned char>(header[at + i])) == kField[i];
        }
        if (!matches) continue;
        std::size_t p = at + kField.size();
        while (p < header.size() && (header[p] == ' ' || header[p] == '\t')) ++p;
        long long length = -1;
        for (; p < header.size() && header[p] >= '0' && header[p] <= '9'; ++p) {
            // Checked before the multiplication, so that length cannot overflow.
            if (length > (1LL << 40)) return -1;
            length = (length < 0 ? 0 : length * 10) + (header[p] - '0');
        }
        return length;
    }
    return -1;
}

std::size_t StripResponseHeader(unsigned char* data, std::size_t total) {
    const std::size_t bodyStart = ResponseBodyStart(data);
    if (bodyStart == 0) return total;
    const std::size_t bodySize = total - bodyStart;
    std::memmove(data, data + bodyStart, bodySize);
    // Fits, since the body is shorter than total was.
    data[bodySize] = 0;
    return bodySize;
}

bool EndsInsideHeader(const unsigned char* data, std::size_t size) {
    static const unsigned char blank[] = {'\r', '\n', '\r', '\n'};
    return ResponseStatus(data, size) != 0 &&
           std::search(data, data + size, blank, blank + sizeof blank) == data + size;
}

bool IsWholeAnswer(const unsigned char* data, std::size_t size, AnswerEnd end) {
    if (EndsInsideHeader(data, size)) return false;
    // A start of 0 means no header was found, hence no announced length.
    const std::size_t bodyStart = ResponseBodyStart(data);
    // The header up to the line end of its last field.
    const long long announced =
        bodyStart == 0
            ? -1
            : AnnouncedLength(std::string_view(reinterpret_cast<const char*>(data), bodyStart - 2));
    // Extra bytes do no harm: with 10 announced, 12 received are whole and 8 are not.
    if (announced >= 0) return size - bodyStart >= static_cast<unsigned long long>(announced);
    // Without a length, only the way the answer ended can tell.
    return end == AnswerEnd::InOrder;
}
