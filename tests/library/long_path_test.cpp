#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A folder name of 100 characters: three of them make any path long.
const std::wstring kLong(100, L'x');
// 302 characters with the two separators, past the limit before a drive or share is put in front.
const std::wstring kLongPath = kLong + L"\\" + kLong + L"\\" + kLong;

TEST(LongPathFormTest, GivesLongAbsolutePathsTheFormThatPassesAnyLength) {
    const struct {
        const char* name;
        std::wstring path;
        std::wstring form;
    } cases[] = {
        {"short drive path", L"C:\\Books\\data\\B00TEST.json", L"C:\\Books\\data\\B00TEST.json"},
        {"drive path", L"C:\\" + kLongPath, L"\\\\?\\C:\\" + kLongPath},
        {"drive path with forward slashes", L"C:/" + kLong + L"/" + kLong + L"/" + kLong,
         L"\\\\?\\C:\\" + kLongPath},
        {"doubled separators", L"C:\\" + kLong + L"\\\\" + kLong + L"//" + kLong,
         L"\\\\?\\C:\\" + kLongPath},
        {"dot and dot-dot parts", L"D:\\" + kLong + L"\\.\\gone\\..\\" + kLong + L"\\" + kLong,
         L"\\\\?\\D:\\" + kLongPath},
        {"dot-dot above the root", L"C:\\..\\" + kLongPath, L"\\\\?\\C:\\" + kLongPath},
        {"folder with a closing separator", L"C:\\" + kLongPath + L"\\",
         L"\\\\?\\C:\\" + kLongPath + L"\\"},
        {"network share", L"\\\\server\\share\\" + kLongPath,
         L"\\\\?\\UNC\\server\\share\\" + kLongPath},
        {"network share with forward slashes",
         L"//server/share/" + kLong + L"/" + kLong + L"/" + kLong,
         L"\\\\?\\UNC\\server\\share\\" + kLongPath},
        {"already in the long form", L"\\\\?\\C:\\" + kLongPath, L"\\\\?\\C:\\" + kLongPath},
        {"network share already in the long form", L"\\\\?\\UNC\\server\\share\\" + kLongPath,
         L"\\\\?\\UNC\\server\\share\\" + kLongPath},
        {"device path", L"\\\\.\\C:\\" + kLongPath, L"\\\\.\\C:\\" + kLongPath},
        {"relative path", L"books\\" + kLongPath, L"books\\" + kLongPath},
        {"drive-relative path", L"C:" + kLongPath, L"C:" + kLongPath},
        {"path from the current drive's root", L"\\" + kLongPath, L"\\" + kLongPath},
        {"a POSIX path", L"/home/" + kLongPath, L"/home/" + kLongPath},
        {"empty", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongPathForm(c.path), c.form) << c.name;
    }
}

TEST(LongPathFormTest, TakesTheFormFromWhereFoldersAlreadyFail) {
    // CreateDirectoryW refuses 248 characters; a file in the folder needs the form as well.
    const std::wstring at247 = L"C:\\" + std::wstring(244, L'y');
    // The drive and its separator take 3 characters and the name 244, so this one more character
    // is what reaches 248.
    const std::wstring at248 = at247 + L"y";
    EXPECT_EQ(LongPathForm(at247), at247);
    EXPECT_EQ(LongPathForm(at248), L"\\\\?\\" + at248);
}

}  // namespace
