#pragma once

// The program may be killed at any moment, also while it saves. Whatever moment that is, each
// file it keeps must afterwards hold either its previous content or its new one, whole. The
// trials are the same on every system; how a second process is started to save and then
// killed is the system's (SaverProcess).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "tests/library/test_files.h"
#include "tests/reliability/saved_versions.h"
#include "tests/support/scripted_prompter.h"

namespace kill_while_saving {

namespace fs = std::filesystem;

// Saves the settings, the shelf data file and the book data file of version into the
// program folder; false when any save failed.
inline bool SaveAll(const SavedVersion& version, const fs::path& programFolder) {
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

inline FileSet ReadFileSet(const fs::path& programFolder) {
    return {ReadBytes(programFolder / "tomeshel.ini"), ReadBytes(programFolder / "tomeshel.dat"),
            ReadBytes(programFolder / "data" / "B000000042" / "data.txt")};
}

inline void PrepareProgramFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder / "data" / "B000000042");
}

// The files of the reference folder, copied (quicker than saving them again).
inline void CopyFileSet(const fs::path& from, const fs::path& to) {
    PrepareProgramFolder(to);
    for (const char* file : {"tomeshel.ini", "tomeshel.dat", "data/B000000042/data.txt"}) {
        fs::copy_file(from / file, to / file);
    }
}

// Two versions saved in turn, over and over, as a killed program would have saved them.
inline const SavedVersion* Versions() {
    static const SavedVersion versions[] = {MakeSavedVersion(u'A', 150),
                                            MakeSavedVersion(u'B', 150)};
    return versions;
}

// Saves the two versions in turn into programFolder until the process is killed; returns only
// when a save failed.
inline void SaveUntilKilled(const fs::path& programFolder) {
    for (int round = 1;; ++round) {
        if (!SaveAll(Versions()[round % 2], programFolder)) return;
    }
}

// A second process that saves into a program folder (SaveUntilKilled) until it is killed.
class SaverProcess {
public:
    virtual ~SaverProcess() = default;
    // Ends the process at once, as a kill does; true when it was still saving then.
    virtual bool KillAndWait() = 0;
};
// Starts one, returning once it has begun to save; nullptr when none could be started.
std::unique_ptr<SaverProcess> StartSaver(const fs::path& programFolder);

// Runs the given number of trials, each killing a saver after a random delay up to about two
// rounds of saving, and checks what each kill left.
inline void RunKillTrials(const fs::path& folder, int trials) {
    const SavedVersion* versions = Versions();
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
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        CopyFileSet(folder / "reference0", program);

        const std::unique_ptr<SaverProcess> saver = StartSaver(program);
        ASSERT_NE(saver, nullptr);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(saver->KillAndWait()) << "the saver stopped by itself: a save failed";

        const FileSet found = ReadFileSet(program);
        EXPECT_TRUE(found.settings == expected[0].settings || found.settings == expected[1].settings);
        EXPECT_TRUE(found.shelves == expected[0].shelves || found.shelves == expected[1].shelves);
        EXPECT_TRUE(found.book == expected[0].book || found.book == expected[1].book);
        if (::testing::Test::HasFailure()) break;

        // A temporary file shows that the kill came in the middle of writing.
        for (const auto& entry : fs::recursive_directory_iterator(program)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                ++trialsWithLeftovers;
                break;
            }
        }
    }
    ::testing::Test::RecordProperty("trials_killed_mid_write", trialsWithLeftovers);
    std::printf("one round of saving took %lld us; killed in the middle of writing a file in %d of %d "
                "trials\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(roundTime).count()),
                trialsWithLeftovers, trials);
    OverrideProgramFolder(u"");
}

}  // namespace kill_while_saving
