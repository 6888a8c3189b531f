// The shelf data file reader over any bytes; what it reads must survive a save and a load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "library/shelf_data_file.h"
#include "platform/prompter.h"

namespace {

// Counts the tabs announced, to be compared with the shelves loaded, and answers each cover
// request with 0, the handle for no cover, so that this sink loads no images.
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

// Every shelf, book and field of a and b alike; comments exactly, or by their words.
void CheckSameShelves(const ShelfRecords& a, const ShelfRecords& b, bool commentsExactly) {
    // Must come before the loop: shelf walks b in step with a, and if b were shorter it would be
    // dereferenced past its end.
    FUZZ_CHECK(a.size() == b.size());
    auto shelf = b.begin();
    for (const ShelfRecord& loaded : a) {
        FUZZ_CHECK(loaded.name == shelf->name);
        FUZZ_CHECK(loaded.scrolly == shelf->scrolly);
        // Guards the walk of book through the shelf in the same way.
        FUZZ_CHECK(loaded.books.size() == shelf->books.size());
        auto book = shelf->books.begin();
        for (const BookRecord& x : loaded.books) {
            FUZZ_CHECK(x.ID == book->ID);
            FUZZ_CHECK(x.headline == book->headline);
            FUZZ_CHECK(x.title == book->title);
            FUZZ_CHECK(x.number == book->number);
            FUZZ_CHECK(x.author == book->author);
            FUZZ_CHECK(x.downloaddate == book->downloaddate);
            FUZZ_CHECK(x.getted == book->getted);
            FUZZ_CHECK(x.thumburl == book->thumburl);
            // FUZZ_CHECK expands to a single do-while statement, so the else still belongs to this
            // if without braces.
            if (commentsExactly)
                FUZZ_CHECK(x.comment == book->comment);
            else
                FUZZ_CHECK(CommentWords(x.comment) == CommentWords(book->comment));
            ++book;
        }
        ++shelf;
    }
}

// Overwrites path with the shelves and returns what a load into an empty list gives, so each call
// is one full round trip through the file.
ShelfRecords SavedAndLoaded(const std::u16string& path, const ShelfRecords& shelves) {
    NoPrompter prompter;
    FUZZ_CHECK(SaveShelfData(path, shelves, prompter));
    ShelfRecords loaded;
    CountingSink sink;
    FUZZ_CHECK(LoadShelfData(path, loaded, sink));
    FUZZ_CHECK(sink.tabs == loaded.size());
    return loaded;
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

    const ShelfRecords again = SavedAndLoaded(path, shelves);
    // By words only, since the input may hold what a save drops: a comment of "a", CR, "b" can
    // come back as "ab", and CommentWords turns both into "ab".
    CheckSameShelves(again, shelves, false);
    // Once saved, shelves load back exactly.
    CheckSameShelves(SavedAndLoaded(path, again), again, true);
    return 0;
}
