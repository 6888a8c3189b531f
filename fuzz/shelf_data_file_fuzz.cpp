// The shelf data file reader over any bytes; what it reads must survive a save and a load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "library/shelf_data_file.h"
#include "platform/prompter.h"

namespace {

class CountingSink : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override { ++tabs; }
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
    std::size_t tabs = 0;
};

class NoPrompter : public Prompter {
public:
    PromptAnswer Show(const std::u16string&, PromptIcon, PromptButtons) override {
        return PromptAnswer::Ok;
    }
};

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
    const std::u16string path = TextFromPath(folder.Path() / "tomeshel.dat");
    WriteBytes(PathFromText(path), data, size);

    ShelfRecords shelves;
    CountingSink sink;
    FUZZ_CHECK(LoadShelfData(path, shelves, sink));
    FUZZ_CHECK(sink.tabs == shelves.size());

    NoPrompter prompter;
    FUZZ_CHECK(SaveShelfData(path, shelves, prompter));
    ShelfRecords again;
    CountingSink againSink;
    FUZZ_CHECK(LoadShelfData(path, again, againSink));
    FUZZ_CHECK(again.size() == shelves.size());
    auto shelf = shelves.begin();
    for (const ShelfRecord& loaded : again) {
        FUZZ_CHECK(loaded.name == shelf->name);
        FUZZ_CHECK(loaded.scrolly == shelf->scrolly);
        FUZZ_CHECK(loaded.books.size() == shelf->books.size());
        auto book = shelf->books.begin();
        for (const BookRecord& b : loaded.books) {
            FUZZ_CHECK(b.ID == book->ID);
            FUZZ_CHECK(b.headline == book->headline);
            FUZZ_CHECK(b.title == book->title);
            FUZZ_CHECK(b.number == book->number);
            FUZZ_CHECK(b.author == book->author);
            FUZZ_CHECK(b.downloaddate == book->downloaddate);
            FUZZ_CHECK(b.getted == book->getted);
            FUZZ_CHECK(b.thumburl == book->thumburl);
            FUZZ_CHECK(b.comment == WithoutLoneCarriageReturns(book->comment));
            ++book;
        }
        ++shelf;
    }
    return 0;
}
