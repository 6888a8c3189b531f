#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/folder_tree.h"
#include "platform/os_files.h"
#include "tests/library/test_files.h"

namespace {

namespace fs = std::filesystem;

using SharedReadTest = TempFolderTest;

// A file open for reading, as a reader of the program holds it (a worker reading a book's
// data file, the start-up check, the cover loader).
class HeldOpen {
public:
    explicit HeldOpen(const fs::path& path)
        : file_(os_files::OpenStreamForReading(
              reinterpret_cast<const char*>(path.u8string().c_str()))) {}
    ~HeldOpen() {
        if (file_ != nullptr) std::fclose(file_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    std::string ReadRest() {
        std::string bytes;
        char chunk[256];
        for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
            bytes.append(chunk, read);
        return bytes;
    }

private:
    std::FILE* file_;
};

// A hand edit saved while a worker reads the same file: the save goes through, and the
// reader finishes with the version it opened.
TEST_F(SharedReadTest, ASaveReplacesAFileThatIsBeingRead) {
    const fs::path path = folder / "data.txt";
    WriteBytes(path, "version one");
    HeldOpen reader(path);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_TRUE(WriteFileAtomically(path, "version two"));
    EXPECT_EQ(ReadBytes(path), "version two");
    EXPECT_EQ(reader.ReadRest(), "version one");
}

// The restart deletes a book's folder while the start-up check reads its data file: the
// file goes (on Windows once the reader closes it, where the system keeps the name till then).
TEST_F(SharedReadTest, AFileBeingReadIsDeleted) {
    const fs::path book = folder / "B000000001";
    fs::create_directories(book);
    WriteBytes(book / "data.txt", "version one");
    {
        HeldOpen reader(book / "data.txt");
        ASSERT_TRUE(reader.IsOpen());
        RemoveFolderTree(book);
        EXPECT_EQ(reader.ReadRest(), "version one");
    }
    EXPECT_FALSE(fs::exists(book / "data.txt"));
}

}  // namespace
