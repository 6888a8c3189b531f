#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kindle_cache_folder.h"

namespace {

namespace fs = std::filesystem;

// The cache is the user's local application data's, wherever the content folder lies: also
// when OneDrive holds Documents, and the content folder with it.
TEST(WindowsKindleCacheFolderTest, TheLocalApplicationDataWhereverTheContentFolderIs) {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    const fs::path expected = fs::path(local) / L"Amazon" / L"Kindle" / L"Cache";
    for (const fs::path& content :
         {fs::path(L"C:\\Users\\kim\\Documents\\My Kindle Content"),
          fs::path(L"C:\\Users\\kim\\OneDrive\\Documents\\My Kindle Content"),
          fs::path(L"D:\\本\\Kindle"), fs::path()}) {
        SCOPED_TRACE(content.string());
        EXPECT_EQ(KindleCacheFolderFor(content).lexically_normal(), expected.lexically_normal());
    }
}

}  // namespace
