// The copy of the catalogue's notes kept beside the program: taken only for the cache folder and
// the versions of the catalogue and covers it was made of, and only as this program writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fetch/kept_catalogue_notes.h"
#include "fetch/start_index.h"
#include "library/text.h"
#include "tests/support/sealed_bytes.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCache = fs::path("/home") / "読者" / "Kindle" / "Cache";
const CatalogueVersion kVersion{{13000000, 1700000000123456789}, 1700000000987654321};
// 32 hex digits in both letter cases and an upper-case extension: the copy must come back with
// this spelling, so neither case may be refused or changed.
const char16_t kCoverName[] = u"0123456789ABCDEF0123456789abcdef.JPG";

CatalogueNotes Notes() {
    CatalogueNotes notes;
    auto known = std::make_shared<CatalogueNote>();
    known->title = u"漢字の本";
    known->titleReading = u"カンジノホン";
    known->author = u"著者甲、著者乙";
    known->authorReading = u"チョシャコウ";
    known->coverFile = TextFromPath(kCache / "covers" / PathFromText(kCoverName));
    notes.emplace(u"B000000002", known);
    auto bare = std::make_shared<CatalogueNote>();
    bare->title = u"表紙のない本";
    notes.emplace(u"B0000000X9", bare);
    return notes;
}

// Notes are held by pointer, so what they point to is compared, not the pointers. The sizes are
// compared first, since the loop looks up only the IDs of a and would miss an extra one in b.
bool SameNotes(const CatalogueNotes& a, const CatalogueNotes& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [id, note] : a) {
        const auto found = b.find(id);
        if (found == b.end() || !(*found->second == *note)) return false;
    }
    return true;
}

TEST(KeptNotes, GivesTheNotesBackOnlyForTheFolderAndVersionsTheyWereReadFrom) {
    const std::string bytes = KeptNotesBytes(Notes(), kCache, kVersion);
    const std::optional<CatalogueNotes> kept = ParseKeptNotes(bytes, kCache, kVersion);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(SameNotes(*kept, Notes()));

    // Each version differs by one unit in one field: the catalogue's time, the covers folder's,
    // the catalogue's size. The versions must be equal, not merely close.
    CatalogueVersion rewritten = kVersion;
    ++rewritten.catalogue.time;
    CatalogueVersion newCover = kVersion;
    ++newCover.coversFolder;
    CatalogueVersion grown = kVersion;
    ++grown.catalogue.size;
    for (const CatalogueVersion& other : {rewritten, newCover, grown, CatalogueVersion{}})
        EXPECT_FALSE(ParseKeptNotes(bytes, kCache, other));
    EXPECT_FALSE(ParseKeptNotes(bytes, kCache.parent_path() / "Other", kVersion));
}

TEST(KeptNotes, ACopyCutChangedOrHoldingWhatNoReadingGivesIsNotTaken) {
    const std::string bytes = KeptNotesBytes(Notes(), kCache, kVersion);
    // Starts with no bytes at all and stops short of the whole size, which is the one that must be
    // read.
    for (std::size_t size = 0; size < bytes.size(); size += 5)
        EXPECT_FALSE(ParseKeptNotes(bytes.substr(0, size), kCache, kVersion)) << "cut at " << size;
    std::string changed = bytes;
    // One flipped bit, not resealed, in contrast to the changes made below.
    changed[bytes.size() / 2] = static_cast<char>(changed[bytes.size() / 2] ^ 0x20);
    EXPECT_FALSE(ParseKeptNotes(changed, kCache, kVersion));

    // Overwrites the first place the text stands, two bytes to a unit. Both texts must have the
    // same number of units, or the rest of the file would shift and be refused for that instead.
    // Resealing leaves the new text as the only thing to object to.
    const auto replaced = [&](const std::u16string& from, const std::u16string& to) {
        std::string hostile = bytes;
        const std::size_t at = hostile.find(Units(from));
        EXPECT_NE(at, std::string::npos);
        hostile.replace(at, to.size() * 2, Units(to));
        return Resealed(hostile);
    };
    // The control: a harmless ID put in the same way is taken, so the refusals below are due to
    // what is put in and not to the replacing.
    EXPECT_TRUE(ParseKeptNotes(replaced(u"B000000002", u"B000000003"), kCache, kVersion));
    // Each pair is equally long: 10 units for the IDs, 36 for the cover names.
    const std::vector<std::pair<std::u16string, std::u16string>> hostile = {
        {u"B000000002", u"../../etc/"},                         // an ID leading out
        {kCoverName, u"../../../../../../etc/passwd1234.jpg"},  // a cover elsewhere
        {kCoverName, u"0123456789ABCDEF0123456789abcdef.PNG"},  // not a cover's name
    };
    for (const auto& [from, to] : hostile)
        EXPECT_FALSE(ParseKeptNotes(replaced(from, to), kCache, kVersion));
}

}  // namespace
