// The claim on a save's temporary in the races that the checks after its lock are for: the
// file opened is no longer the one its name gives by the time it is locked.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os_files.h"
#include "tests/library/test_files.h"

namespace {

namespace fs = std::filesystem;

using ClaimRaceTest = TempFolderTest;

// What another process does in the gap: takes the name away, or gives it to a new file.
void RemoveTheFile(const fs::path& path) { fs::remove(path); }
void ReplaceTheFile(const fs::path& path) {
    fs::remove(path);
    WriteBytes(path, "a new save's");
}

class ScopedClaimRaceHook {
public:
    explicit ScopedClaimRaceHook(os_files::ClaimRaceHook hook) {
        os_files::SetClaimRaceHookForTesting(hook);
    }
    ~ScopedClaimRaceHook() { os_files::SetClaimRaceHookForTesting(nullptr); }
    ScopedClaimRaceHook(const ScopedClaimRaceHook&) = delete;
    ScopedClaimRaceHook& operator=(const ScopedClaimRaceHook&) = delete;
};

// A new file whose name a sweep took meanwhile (removed, or removed and made anew) is not
// claimed: the caller takes another name.
TEST_F(ClaimRaceTest, ANewFileThatLostItsNameMeanwhileIsNotClaimed) {
    for (const os_files::ClaimRaceHook race : {RemoveTheFile, ReplaceTheFile}) {
        const fs::path path = folder / "save.tmp";
        fs::remove(path);
        const ScopedClaimRaceHook hook(race);
        bool exists = false;
        const os_files::FileHandle file = os_files::CreateNewFile(path, exists);
        EXPECT_EQ(file, os_files::kNoFile);
        EXPECT_TRUE(exists);
        if (file != os_files::kNoFile) os_files::CloseFile(file);
    }
}

// A leftover whose name went to a new file meanwhile stays: the new file may be a save's.
TEST_F(ClaimRaceTest, ALeftoverReplacedMeanwhileIsNotRemoved) {
    const fs::path path = folder / "leftover.tmp";
    WriteBytes(path, "leftover");
    const ScopedClaimRaceHook hook(ReplaceTheFile);
    EXPECT_FALSE(os_files::RemoveUnclaimed(path));
    EXPECT_EQ(ReadBytes(path), "a new save's");
}

}  // namespace
