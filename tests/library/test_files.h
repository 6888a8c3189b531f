/*
 * Gives a file-based test its own directory under the system's temporary path, reached as a path
 * through folder or as UTF-16 text through Text.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <string>

#include "library/text.h"
#include "tests/support/file_bytes.h"

// A fresh empty folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name show whose folder it is; the random number keeps two simultaneous
        // runs of one test from deleting each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("tomeshel-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::u16string Text(const std::string& name) const { return TextFromPath(folder / name); }

    std::filesystem::path folder;
};
