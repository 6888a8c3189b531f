#pragma once

#include <cstddef>
#include <string_view>

// Reading a received HTTP/1.x answer: the status line, the announced length and the split of
// header and body. Nothing else of the header is interpreted.

// NNN of a status line "HTTP/1.x NNN ..." at the start of data; 0 for anything else.
int ResponseStatus(const unsigned char* data, std::size_t size);

// True for the statuses by which a server says it has no such page (404 Not Found, 410 Gone):
// what comes with them is an error page.
bool IsNoSuchPageStatus(int status);

// Where the body starts in data (zero-terminated): after the first blank line ("\r\n\r\n")
// before the first zero byte. 0 when that line is missing or at the very start: then the
// whole data counts as the body.
std::size_t ResponseBodyStart(const unsigned char* data);

// The length that the header's Content-Length field announces; -1 without a readable one.
long long AnnouncedLength(std::string_view header);

// data holds total received bytes followed by a zero byte. Moves the body to the front, puts
// a zero byte after it and returns its size; without a body start (above) the whole data
// stays in place and the result is total.
std::size_t StripResponseHeader(unsigned char* data, std::size_t total);

// True when data starts with a status line but holds no blank line at all: the connection
// ended inside the header, and what came is no answer.
bool EndsInsideHeader(const unsigned char* data, std::size_t size);

// How the connection ended after the last byte received.
enum class AnswerEnd {
    InOrder,  // the server ended it: with the TLS closing message, or a TCP end between records
    Cut,      // it broke off (a reset, an end inside a TLS record), or the buffer was full first
};

// True when data (size received bytes followed by a zero byte) is a whole answer: its header
// ends, and its body reaches the length the header announces or, without one, the connection
// ended in order. A body longer than announced is whole.
bool IsWholeAnswer(const unsigned char* data, std::size_t size, AnswerEnd end);
