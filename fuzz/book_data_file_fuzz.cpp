// The book data file reader over any bytes; what it reads must survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fetch/book_data_file.h"
#include "fuzz/fuzz_files.h"

namespace {

// The reader gives lone CRs in a comment back as read; the writer drops every CR that is not
// part of a line break.
std::u16string WithoutLoneCarriageReturns(const std::u16string& comment) {
    std::u16string kept;
    for (std::size_t i = 0; i < comment.size(); ++i) {
        if (comment[i] == u'\r' && (i + 1 == comment.size() || comment[i + 1] != u'\n')) continue;
        kept += comment[i];
    }
    return kept;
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
    FUZZ_CHECK(again.headline == read.headline);
    FUZZ_CHECK(again.title == read.title);
    FUZZ_CHECK(again.number == read.number);
    FUZZ_CHECK(again.author == read.author);
    FUZZ_CHECK(again.thumburl == read.thumburl);
    FUZZ_CHECK(again.comment == WithoutLoneCarriageReturns(read.comment));
    return 0;
}
