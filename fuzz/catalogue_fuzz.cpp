// The reading app's catalogue reader over any bytes: it always answers, and every book it
// keeps is a bought book with a safe ID, found once, with one reading per author.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fetch/book_data_file.h"
#include "fetch/kindle_catalogue.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const KindleCatalogue catalogue =
        ReadKindleCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
    std::set<std::u16string> ids;
    for (const CatalogueBook& book : catalogue.books) {
        FUZZ_CHECK(IsSafeBookId(book.ID.Text()));
        FUZZ_CHECK(ids.insert(book.ID.Text()).second);
        FUZZ_CHECK(book.contentType == u"EBOK");
        FUZZ_CHECK(book.authors.size() == book.authorReadings.size());
    }
    return 0;
}
