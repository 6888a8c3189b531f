// The book data file reader over any bytes; what it reads must survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fetch/book_data_file.h"
#include "fuzz/fuzz_files.h"

namespace {

// What a comment says apart from its line breaks and outer blanks, which the file keeps only
// as far as its format allows: the writer drops every CR that is not part of a line break, and
// the reader trims the value and turns each "<br>" into a line break. So a comment read from
// any file may come back from a write with fewer CRs, without blanks that such CRs kept inside,
// and with a "<br>" that dropped CRs had held apart turned into a line break.
std::u16string Words(std::u16string comment) {
    std::erase(comment, u'\r');
    std::erase(comment, u'\n');
    for (std::size_t at; (at = comment.find(u"<br>")) != std::u16string::npos;)
        comment.erase(at, 4);
    const std::size_t first = comment.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return {};
    return comment.substr(first, comment.find_last_not_of(u" \t") - first + 1);
}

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
    FUZZ_CHECK(Words(again.comment) == Words(read.comment));

    // Once written, a record reads back exactly.
    FUZZ_CHECK(WriteBookDataFile(again));
    BookRecord third;
    third.ID = id;
    ReadBookDataFile(third);
    CheckSameFields(third, again);
    FUZZ_CHECK(third.comment == again.comment);
    return 0;
}
