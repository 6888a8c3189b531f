#pragma once

// Saving the program's files onto a disk that fails: what a save of version B over version A
// must leave behind, shared by the tests that make the disk fail in different ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "platform/atomic_file.h"
#include "tests/library/test_files.h"
#include "tests/reliability/saved_versions.h"
#include "tests/support/scripted_prompter.h"

namespace full_disk {

namespace fs = std::filesystem;

struct SaveResult {
    bool settings = false, shelves = false, book = false;
    std::vector<std::u16string> messages;
};

inline SaveResult SaveAll(const SavedVersion& version, const fs::path& programFolder) {
    OverrideProgramFolder(TextFromPath(programFolder));
    const ProgramPaths paths = ComputePaths();
    ScriptedPrompter prompter;
    ContentFolder = version.contentFolder;
    FixedWindow window(version.rect);
    SaveResult result;
    result.settings = SaveSettings(paths.SettingsPath, window, prompter);
    result.shelves = SaveShelfData(paths.ShelfDataPath, version.shelves, prompter);
    result.book = WriteBookDataFile(version.book);
    result.messages = prompter.Texts();
    OverrideProgramFolder(u"");
    return result;
}

inline std::vector<std::string> FileBytes(const fs::path& programFolder) {
    return {ReadBytes(programFolder / "tomeshel.ini"), ReadBytes(programFolder / "tomeshel.dat"),
            ReadBytes(programFolder / "data" / "B000000042" / "data.txt")};
}

// Names of the files below folder, so that a left-over temporary file shows.
inline std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            names.push_back(fs::relative(entry.path(), folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline const std::vector<std::u16string> kBothMessages = {u"iniファイルの保存に失敗しました。",
                                                    u"本棚データの保存に失敗しました。"};

// Checks that a failed save of version B over version A left A whole and said so.
inline void ExpectFailedSaveKeptOldFiles(const SaveResult& result, const std::vector<std::string>& before,
                                  const fs::path& programFolder) {
    EXPECT_FALSE(result.settings);
    EXPECT_FALSE(result.shelves);
    EXPECT_FALSE(result.book);
    EXPECT_EQ(result.messages, kBothMessages);
    EXPECT_EQ(FileBytes(programFolder), before);
    EXPECT_EQ(Files(programFolder),
              (std::vector<std::string>{"data/B000000042/data.txt", "tomeshel.dat", "tomeshel.ini"}));
}

inline void PrepareBookFolder(const fs::path& programFolder) {
    fs::create_directories(programFolder / "data" / "B000000042");
}

using FullDiskTest = TempFolderTest;

}  // namespace full_disk
