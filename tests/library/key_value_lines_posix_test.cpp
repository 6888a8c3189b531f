#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "library/key_value_lines.h"
#include "tests/library/test_files.h"

namespace {

using ReadUnitsFilePipeTest = TempFolderTest;

// A pipe tells no size, and a file another program is writing grows while it is read: the
// reading goes on to the end of what comes, whatever size the file seemed to have.
TEST_F(ReadUnitsFilePipeTest, ReadsToTheEndWhateverTheSizeSeemed) {
    std::u16string sent(1'000'003, u'\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char16_t>(0x4E00 + i % 5000);
    const std::filesystem::path pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << Utf16Le(sent) << 'x'; });
    std::u16string units;
    const bool complete = ReadUnitsFile(pipe, units);
    writer.join();
    EXPECT_TRUE(complete);
    EXPECT_EQ(units.size(), sent.size());
    EXPECT_TRUE(units == sent);
}

}  // namespace
