// The page parser over bytes read as the page file is: UTF-8 up to the first zero byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fetch/product_page_parser.h"
#include "fetch/store_hosts.h"
#include "fuzz/fuzz_files.h"
#include "library/text.h"

namespace {

// What the parser cuts goes into lines of the data files, which cannot hold a line break.
void CheckOnOneLine(const BookRecord& record) {
    for (const std::u16string* field :
         {&record.headline, &record.title, &record.author, &record.thumburl})
        FUZZ_CHECK(field->find_first_of(u"\r\n") == std::u16string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageHost = u"m.media-amazon.com";
    const std::string bytes(reinterpret_cast<const char*>(data), size);  // adds the zero byte
    std::u16string page;
    Utf8ToWide(bytes.c_str(), page);

    BookRecord record;
    ParseProductPage(page, record);
    CheckOnOneLine(record);
    // A second parse over a record that already has fields takes the other branches.
    record.title = u"before";
    ParseProductPage(page, record);
    CheckOnOneLine(record);
    return 0;
}
