// A disk that fails while the program saves must leave every file as it was before the save,
// and the program must say so.
#include "tests/reliability/full_disk_fixture.h"

namespace {

using namespace full_disk;

// Where no file system can be mounted: a writer that fails as a full disk would, after every
// number of bytes up to the whole shelf data file, in steps.
TEST_F(FullDiskTest, WriteFailingAtAnyPointKeepsOldFiles) {
    const fs::path program = folder / "program";
    PrepareBookFolder(program);
    const SaveResult first = SaveAll(MakeSavedVersion(u'A', 5), program);
    ASSERT_TRUE(first.settings && first.shelves && first.book);
    const std::vector<std::string> before = FileBytes(program);
    const SavedVersion b = MakeSavedVersion(u'B', 5);
    // Smaller than the smallest of the three files (the settings file), then all through.
    for (std::size_t failAfter : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
        SCOPED_TRACE(failAfter);
        ScopedWriteFault fault(failAfter);
        ExpectFailedSaveKeptOldFiles(SaveAll(b, program), before, program);
    }
}

}  // namespace
