// The book data file reader over any bytes; what it reads must survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fetch/book_data_file.h"
#include "fuzz/fuzz_files.h"

namespace {

void CheckSameFields(const BookRecord& a, const BookRecord& b) {
    FUZZ_CHECK(a.headline == b.headline);
    FUZZ_CHECK(a.title == b.title);
    FUZZ_CHECK(a.number == b.number);
    FUZZ_CHECK(a.author == b.author);
    FUZZ_CHECK(a.thumburl == b.thumburl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzProgramFolder folder;
    const std::u16string id = u"B000FUZZ01";
    CreateBookFolder(id);
    WriteBytes(PathFromText(BookDataFilePath(id)), data, size);

    BookRecord read;
    read.ID = id;
    FUZZ_CHECK(ReadBookDataFileIfPresent(read));

    FUZZ_CHECK(WriteBookDataFile(read));
    BookRecord again;
    again.ID = id;
    ReadBookDataFile(again);
    CheckSameFields(again, read);
    FUZZ_CHECK(CommentWords(again.comment) == CommentWords(read.comment));

    // Once written, a record reads back exactly.
    FUZZ_CHECK(WriteBookDataFile(again));
    BookRecord third;
    third.ID = id;
    ReadBookDataFile(third);
    CheckSameFields(third, again);
    FUZZ_CHECK(third.comment == again.comment);
    return 0;
}
