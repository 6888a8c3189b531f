/*
 * Pins down the text key of a list row, cover:flag:id, which RowKey builds from a book record and
 * BookIdOfKey and SplitRowKey take apart again. The two readers differ on keys with fewer than
 * three fields: BookIdOfKey returns the whole text, while SplitRowKey leaves flag and id empty.
 */
#include "ui/row_key.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    ImageHandle cover;
    int isnew;
    std::u16string id;
    int getted;
    std::u16string key;
};

TEST(RowKey, JoinsCoverHandleNewFlagAndId) {
    const KeyCase cases[] = {
        {0, 0, u"B00EXAMPLE", 1, u"0:0:B00EXAMPLE"},
        {17, 1, u"B00EXAMPLE", 1, u"17:1:B00EXAMPLE"},
        {17, 2, u"B00EXAMPLE", 1, u"17:0:B00EXAMPLE"},  // only exactly 1 is new
        {0xFFFFFFFFu, 0, u"X", 1, u"-1:0:X"},           // the handle as a signed number
        {3, 1, u"", 1, u"3:1:"},
        // A book shown from the reading app's catalogue, before it has data of its own.
        {0, 0, u"B00EXAMPLE", 0, u"0:c:B00EXAMPLE"},
        {0, 1, u"B00EXAMPLE", 0, u"0:c:B00EXAMPLE"},
    };
    for (const KeyCase& c : cases) {
        BookRecord record;
        record.ID = c.id;
        record.cover = c.cover;
        record.isnew = c.isnew;
        // With getted 0 the flag is "c" whatever isnew holds; otherwise it is "1" or "0".
        record.getted = c.getted;
        EXPECT_EQ(RowKey(record), c.key);
        EXPECT_EQ(BookIdOfKey(RowKey(record)), c.id);
    }
}

TEST(RowKey, IdOfKeyIsTheThirdFieldOrTheWholeText) {
    // A fourth field is cut off, so "0:0:AB:CD" gives "AB": an id containing a colon would not
    // survive the round trip.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"5:1:B00EXAMPLE", u"B00EXAMPLE"},
        {u"B00EXAMPLE", u"B00EXAMPLE"},
        {u"1:B00EXAMPLE", u"1:B00EXAMPLE"},
        {u"0:0:AB:CD", u"AB"},
        {u"0:0:", u""},
        {u"", u""},
    };
    for (const auto& [key, id] : cases)
        EXPECT_EQ(BookIdOfKey(key), id) << std::string(key.begin(), key.end());
}

TEST(RowKey, LongTextIsReadThroughTheRowBuffer) {
    const std::u16string key(1500, u'A');
    // 1500 characters come back as the first 1023, even though the key has no colon and counts as
    // a whole text.
    EXPECT_EQ(BookIdOfKey(key), key.substr(0, 1023));
}

TEST(RowKey, DrawingNeedsAllThreeFields) {
    EXPECT_EQ(SplitRowKey(u"9:1:B0").flag, u"1");
    EXPECT_EQ(SplitRowKey(u"9:1:B0").id, u"B0");
    EXPECT_TRUE(SplitRowKey(u"B0").id.empty());
    EXPECT_TRUE(SplitRowKey(u"1:B0").flag.empty());
}

}  // namespace
