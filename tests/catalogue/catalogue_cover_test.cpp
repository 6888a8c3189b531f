/*
 * Checks that a book's cover is found in the cache's covers folder by the MD5 of its ID, spelt in
 * lower- or upper-case hex. Each test starts from a fresh cache with an empty covers folder, puts
 * entries into it and asks CatalogueCoverFile for a path; an empty path means no cover.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fetch/kindle_catalogue.h"
#include "tests/support/unique_temp_folder.h"

namespace {

// MD5 of "B00ABCDEFG".
const std::string kLowerName = "05a38a6ff98e6f3c9d2fa711097907d8.jpg";
const std::string kUpperName = "05A38A6FF98E6F3C9D2FA711097907D8.jpg";

class CatalogueCoverTest : public testing::Test {
protected:
    void SetUp() override {
        cache_ = MakeUniqueTempFolder("catalogue-cover-");
        std::filesystem::create_directory(cache_ / "covers");
    }
    void TearDown() override { std::filesystem::remove_all(cache_); }

    void Put(const std::string& name) { std::ofstream(cache_ / "covers" / name) << "jpeg"; }

    std::filesystem::path cache_;
    const BookId id_ = *BookId::From(u"B00ABCDEFG");
};

TEST_F(CatalogueCoverTest, FoundByMd5InEitherCase) {
    for (const std::string& name : {kLowerName, kUpperName}) {
        SCOPED_TRACE(name);
        Put(name);
        const std::filesystem::path found = CatalogueCoverFile(cache_, id_);
        ASSERT_FALSE(found.empty());
        // The same file: where names ignore case, the first spelling tried finds it.
        EXPECT_TRUE(std::filesystem::equivalent(found, cache_ / "covers" / name));
        // Removed before the next spelling is put, so that the upper-case round can't pass on the
        // lower-case file.
        std::filesystem::remove(cache_ / "covers" / name);
    }
}

TEST_F(CatalogueCoverTest, NoneWhenMissingOrNotAFile) {
    EXPECT_TRUE(CatalogueCoverFile(cache_, id_).empty());
    Put("B00ABCDEFG.jpg");
    EXPECT_TRUE(CatalogueCoverFile(cache_, id_).empty());
    // The right name but a folder: that the entry exists is not enough.
    std::filesystem::create_directory(cache_ / "covers" / kLowerName);
    EXPECT_TRUE(CatalogueCoverFile(cache_, id_).empty());
}

}  // namespace
