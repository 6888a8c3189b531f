#include "session/catalogue_watch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "fetch/kept_catalogue_notes.h"
#include "platform/catalogue_xml.h"
#include "platform/file_stamp.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

std::string Catalogue(const std::string& title) {
    return "<?xml version=\"1.0\"?><response><add_update_list><meta_data><ASIN>B000000002</ASIN>"
           "<title>" +
           title +
           "</title><cde_contenttype>EBOK</cde_contenttype></meta_data>"
           "</add_update_list></response>";
}

// A catalogue read once is kept: while neither it nor its covers change, a reading gives the
// kept notes without reading the catalogue (here a copy kept with other titles); once the
// catalogue changes it is read again.
TEST(CatalogueReadingTest, TakesTheKeptNotesWhileTheCatalogueIsUnchanged) {
    QTemporaryDir dir;
    const fs::path cache = fs::path(dir.path().toStdString()) / "cache";
    fs::create_directories(cache / "covers");
    const fs::path file = cache / "KindleSyncMetadataCache.xml";
    const fs::path kept = fs::path(dir.path().toStdString()) / "tomeshel.cat";
    WriteBytes(file, Catalogue("一つ目"));

    CatalogueReading first = ReadCatalogueNotes(cache, kept);
    ASSERT_TRUE(first.notes);
    ASSERT_FALSE(first.keep.empty());
    const CatalogueVersion now{KindleCatalogueStamp(cache),
                               FolderChangeTime(cache / "covers").value_or(-1)};
    EXPECT_TRUE(ParseKeptNotes(first.keep, cache, now));  // kept of the versions read
    CatalogueNotes other;
    auto note = std::make_shared<CatalogueNote>();
    note->title = u"控えの題";
    other.emplace(u"B000000002", note);
    KeepCatalogueNotes(kept, KeptNotesBytes(other, cache, now));

    const CatalogueReading again = ReadCatalogueNotes(cache, kept);
    ASSERT_TRUE(again.notes);
    EXPECT_TRUE(again.keep.empty());  // nothing new to keep
    EXPECT_EQ(again.notes->at(u"B000000002")->title, u"控えの題");

    WriteBytes(file, Catalogue("二つ目の版"));
    const CatalogueReading changed = ReadCatalogueNotes(cache, kept);
    ASSERT_TRUE(changed.notes);
    EXPECT_EQ(changed.notes->at(u"B000000002")->title, u"二つ目の版");
    EXPECT_FALSE(changed.keep.empty());
}

// The watch as the program runs it, on its own thread, looking every 50 ms: it lands the
// catalogue at once, again when the file changes and when a cover comes, never a half-written
// file.
TEST(ThreadedCatalogueWatchTest, LandsEachWholeReadingAndNewCovers) {
    QTemporaryDir dir;
    const fs::path cache = fs::path(dir.path().toStdString());
    fs::create_directories(cache / "covers");
    const fs::path file = cache / "KindleSyncMetadataCache.xml";
    WriteBytes(file, Catalogue("一つ目"));

    std::optional<CatalogueNotes> landed;
    int landings = 0;
    ThreadedCatalogueWatch watch(nullptr, std::chrono::milliseconds(50));
    watch.Watch(cache, {}, [&](CatalogueNotes&& notes) {
        landed = std::move(notes);
        ++landings;
    });
    const auto title = [&] {
        return landed && landed->count(u"B000000002") ? landed->at(u"B000000002")->title
                                                      : std::u16string();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == u"一つ目"; }, 5000));

    const std::string whole = Catalogue("二つ目");
    WriteBytes(file, whole.substr(0, whole.size() - 20));  // half written: nothing lands
    QTest::qWait(300);
    EXPECT_EQ(title(), u"一つ目");
    WriteBytes(file, whole);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == u"二つ目"; }, 5000));

    const int before = landings;
    WriteBytes(cache / "covers" / (Md5Hex("B000000002") + ".jpg"), "not looked at here");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return landings > before && !landed->at(u"B000000002")->coverFile.empty(); }, 5000));
}

}  // namespace
