// The page parser over bytes read as the page file is: UTF-8 up to the first zero byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fetch/product_page_parser.h"
#include "fetch/store_hosts.h"
#include "library/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageHost = u"m.media-amazon.com";
    const std::string bytes(reinterpret_cast<const char*>(data), size);  // adds the zero byte
    std::u16string page;
    Utf8ToWide(bytes.c_str(), page);

    BookRecord record;
    ParseProductPage(page, record);
    // A second parse over a record that already has fields takes the other branches.
    record.title = u"before";
    ParseProductPage(page, record);
    return 0;
}
