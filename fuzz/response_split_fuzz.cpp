// The split of a received answer into status, header and body.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/http_response.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As the client holds it: the received bytes, then a zero byte.
    std::vector<unsigned char> buffer(data, data + size);
    buffer.push_back(0);

    const int status = ResponseStatus(buffer.data(), size);
    FUZZ_CHECK(status >= 0 && status <= 999);

    const std::size_t bodyStart = ResponseBodyStart(buffer.data());
    FUZZ_CHECK(bodyStart <= size);
    if (bodyStart > 0) {
        const long long announced = AnnouncedLength(
            std::string_view(reinterpret_cast<const char*>(buffer.data()), bodyStart - 2));
        FUZZ_CHECK(announced >= -1);
    }
    const bool endsInsideHeader = EndsInsideHeader(buffer.data(), size);
    // An answer whole when cut short is whole when ended in order too; none ends in its header.
    const bool wholeInOrder = IsWholeAnswer(buffer.data(), size, AnswerEnd::InOrder);
    FUZZ_CHECK(!IsWholeAnswer(buffer.data(), size, AnswerEnd::Cut) || wholeInOrder);
    FUZZ_CHECK(!(endsInsideHeader && wholeInOrder));

    const std::size_t kept = StripResponseHeader(buffer.data(), size);
    FUZZ_CHECK(kept <= size);
    FUZZ_CHECK(buffer[kept] == 0);

    // The body is what follows the first blank line before the first zero byte.
    const std::string received(reinterpret_cast<const char*>(data), size);
    const std::size_t text = received.find('\0');
    const std::size_t blank = received.substr(0, text).find("\r\n\r\n");
    const std::string body(reinterpret_cast<const char*>(buffer.data()), kept);
    if (blank == std::string::npos || blank == 0) {
        FUZZ_CHECK(body == received);
    } else {
        FUZZ_CHECK(body == received.substr(blank + 4));
    }
    return 0;
}
