// The program may be killed at any moment, also while it saves. Whatever moment that is, each
// file it keeps must afterwards hold either its previous content or its new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "tests/library/test_files.h"
#include "tests/reliability/saved_versions.h"
#include "tests/support/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;

// Saves the settings, the shelf data file and the book data file of version into the
// program folder; false when any save failed.
bool SaveAll(const SavedVersion& version, const fs::path& programFolder) {
    OverrideProgramFolder(TextFromPath(programFolder));
    const ProgramPaths paths = ComputePaths();
    ScriptedPrompter prompter;
    ContentFolder = version.contentFolder;
    FixedWindow window(version.rect);
    return SaveSettings(paths.SettingsPath, window, prompter) &&
           SaveShelfData(paths.ShelfDataPath, version.shelves, prompter) &&
           WriteBookDataFile(version.book);
}

struct FileSet {
    std::string settings, shelves, book;
};

FileSet ReadFileSet(const fs::path& programFolder) {
    return {ReadBytes(programFolder / "tomeshel.ini"), ReadBytes(programFolder / "tomeshel.dat"),
            ReadBytes(programFolder / "data" / "B000000042" / "data.txt")};
}

void PrepareProgramFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder / "data" / "B000000042");
}

// The files of the reference folder, copied (quicker than saving them again).
void CopyFileSet(const fs::path& from, const fs::path& to) {
    PrepareProgramFolder(to);
    for (const char* file : {"tomeshel.ini", "tomeshel.dat", "data/B000000042/data.txt"}) {
        fs::copy_file(from / file, to / file);
    }
}

using KillWhileSavingTest = TempFolderTest;

TEST_F(KillWhileSavingTest, EveryFileIsTheOldOrTheNewOneWhole) {
    const SavedVersion versions[] = {MakeSavedVersion(u'A', 150), MakeSavedVersion(u'B', 150)};

    // What each version looks like on disk, and how long saving all of it takes here.
    FileSet expected[2];
    std::chrono::steady_clock::duration roundTime{};
    for (int v = 0; v < 2; ++v) {
        const fs::path reference = folder / ("reference" + std::to_string(v));
        PrepareProgramFolder(reference);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(SaveAll(versions[v], reference));
        roundTime = std::max(roundTime, std::chrono::steady_clock::now() - start);
        expected[v] = ReadFileSet(reference);
    }
    ASSERT_NE(expected[0].shelves, expected[1].shelves);
    // Kills land anywhere in the first two rounds of saving.
    const auto longestDelayUs = std::max<long long>(
        1000, 2 * std::chrono::duration_cast<std::chrono::microseconds>(roundTime).count());

    const fs::path program = folder / "program";
    std::mt19937 random(20261216);
    std::uniform_int_distribution<long long> delayUs(0, longestDelayUs);
    int trialsWithLeftovers = 0;
    constexpr int kTrials = 200;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        CopyFileSet(folder / "reference0", program);

        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two versions in turn until it is killed.
            close(ready[0]);
            const char go = 1;
            if (write(ready[1], &go, 1) != 1) _exit(2);
            for (int round = 1;; ++round) {
                if (!SaveAll(versions[round % 2], program)) _exit(3);
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";

        const FileSet found = ReadFileSet(program);
        EXPECT_TRUE(found.settings == expected[0].settings || found.settings == expected[1].settings);
        EXPECT_TRUE(found.shelves == expected[0].shelves || found.shelves == expected[1].shelves);
        EXPECT_TRUE(found.book == expected[0].book || found.book == expected[1].book);
        if (HasFailure()) break;

        // A temporary file shows that the kill came in the middle of writing.
        for (const auto& entry : fs::recursive_directory_iterator(program)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                ++trialsWithLeftovers;
                break;
            }
        }
    }
    RecordProperty("trials_killed_mid_write", trialsWithLeftovers);
    std::printf("one round of saving took %lld us; killed in the middle of writing a file in %d of %d "
                "trials\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(roundTime).count()),
                trialsWithLeftovers, kTrials);
    OverrideProgramFolder(u"");
}

}  // namespace
