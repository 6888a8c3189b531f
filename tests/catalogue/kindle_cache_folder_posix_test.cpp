/*
 * Checks how the Kindle cache folder is worked out from the path of a content folder inside a Wine
 * prefix. A table gives what to make on disk, the content folder to ask about and the cache folder
 * expected; one loop builds each case below a temporary folder of its own and compares. The path
 * alone decides the prefix and the user, and the disk only whether the current or the older place
 * is meant.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kindle_cache_folder.h"
#include "tests/support/unique_temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCurrent = fs::path("AppData") / "Local" / "Amazon" / "Kindle" / "Cache";
const fs::path kOlder =
    fs::path("Local Settings") / "Application Data" / "Amazon" / "Kindle" / "Cache";

struct Case {
    const char* name;
    // Made below the temporary folder beforehand: folders, or a file where "file:" leads.
    std::vector<std::string> made;
    std::string content;   // the content folder, below the temporary folder
    std::string expected;  // below the temporary folder; empty for none
};

// Below the temporary folder, "pfx" is a Wine prefix with the user "kim".
const std::string kUser = "pfx/drive_c/users/kim/";

// The content folders are not made for the test, so the answer can't depend on their being there.
// In the dot-dot case "users/other" doesn't exist either: the file system could not resolve
// "other/..", the text of the path can. In the inner-prefix case only kim's cache exists, yet
// lee's is expected: an existing cache in the outer prefix must not win over the inner one.
std::vector<Case> Cases() {
    const std::string current = kUser + kCurrent.string();
    const std::string older = kUser + kOlder.string();
    return {
        {"Documents", {current}, kUser + "Documents/My Kindle Content", current},
        {"OneDrive's Documents",
         {current},
         kUser + "OneDrive/Documents/My Kindle Content",
         current},
        {"a folder chosen by hand, deeper", {current}, kUser + "books/a/b/c/Kindle", current},
        {"the user folder itself", {current}, kUser, current},
        {"a trailing separator and dot-dot, read as written",
         {current},
         "pfx/drive_c/users/other/../kim/Documents/My Kindle Content/",
         current},
        {"only the older folder", {older}, kUser + "Documents/My Kindle Content", older},
        {"both folders: the current one", {older, current}, kUser + "Documents/x", current},
        {"neither folder yet: where today's app makes it", {}, kUser + "Documents/x", current},
        {"the older place as a file is no folder",
         {"file:" + older},
         kUser + "Documents/x",
         current},
        {"a prefix inside a prefix: the inner one",
         {current},
         kUser + "Games/inner/drive_c/users/lee/Documents/My Kindle Content",
         kUser + "Games/inner/drive_c/users/lee/" + kCurrent.string()},
        {"outside any prefix", {current}, "home/Documents/My Kindle Content", ""},
        {"no user below users", {current}, "pfx/drive_c/users/", ""},
        {"in the prefix but in no user's folder", {current}, "pfx/drive_c/Program Files/x", ""},
        {"names compared exactly", {current}, "pfx/Drive_C/Users/kim/Documents/x", ""},
    };
}

TEST(KindleCacheFolderTest, TheFolderOfThePrefixAndUserOfTheContentFolder) {
    for (const Case& test : Cases()) {
        SCOPED_TRACE(test.name);
        const fs::path root = MakeUniqueTempFolder("kindle-cache-folder-");
        for (const std::string& path : test.made) {
            if (path.starts_with("file:")) {
                // Drops the five characters of "file:". The parent folders are made first because
                // opening a stream creates none.
                const fs::path file = root / path.substr(5);
                fs::create_directories(file.parent_path());
                std::ofstream(file) << "x";
            } else {
                fs::create_directories(root / path);
            }
        }
        // No folder must stay an empty path: joined to the root it would become the root itself.
        // Only the expected side is normalised, and paths compare element by element, so the
        // function has to return its path already free of dot-dot.
        const fs::path expected =
            test.expected.empty() ? fs::path() : (root / test.expected).lexically_normal();
        EXPECT_EQ(KindleCacheFolderFor(root / test.content), expected);
        fs::remove_all(root);
    }
}

// A link outside every prefix that leads into one is not followed: the content folder is
// where its path says.
TEST(KindleCacheFolderTest, ALinkIntoAPrefixIsNotFollowed) {
    const fs::path root = MakeUniqueTempFolder("kindle-cache-folder-");
    const fs::path content = root / kUser / "Documents" / "My Kindle Content";
    fs::create_directories(content);
    // The cache exists where the link leads, so following the link would give a path and fail the
    // test.
    fs::create_directories(root / kUser / kCurrent);
    fs::create_directory_symlink(content, root / "link");
    EXPECT_EQ(KindleCacheFolderFor(root / "link"), fs::path());
    fs::remove_all(root);
}

TEST(KindleCacheFolderTest, NoneForAnEmptyPath) { EXPECT_EQ(KindleCacheFolderFor({}), fs::path()); }

}  // namespace
