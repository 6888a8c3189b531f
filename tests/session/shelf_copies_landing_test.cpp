// Shelf copies put on a shelf before their book had data take the data that land for it.
#include "session/shelf_copies_landing.h"

#include <gtest/gtest.h>

namespace {

BookRecord Copy(const std::u16string& id, const std::u16string& comment, bool fetched) {
    BookRecord copy;
    copy.ID = id;
    copy.comment = comment;
    copy.title = fetched ? u"棚の題" : u"";
    copy.getted = fetched ? 1 : 0;
    return copy;
}

TEST(ShelfCopiesLandingTest, CopiesWithoutDataTakeTheLandedDataAndKeepTheirComments) {
    ShelfRecords shelves(2);
    shelves.front().books.push_back(Copy(u"A", u"一つ目の棚で", false));
    shelves.front().books.push_back(Copy(u"B", u"", true));
    shelves.back().books.push_back(Copy(u"A", u"二つ目の棚で", false));
    BookRecord landedA;
    landedA.ID = u"A";
    landedA.title = u"届いた題";
    landedA.comment = u"本の注釈";
    landedA.getted = 1;
    BookRecord landedB = landedA;
    landedB.ID = u"B";

    ShelfCopiesLanding landing;
    landing.Begin();
    landing.Landed(shelves, landedA);
    landing.Landed(shelves, landedB);
    const std::vector<const BookRecord*> shown = landing.Finish(shelves, &shelves.back());

    const BookRecord& first = shelves.front().books.front();
    EXPECT_EQ(first.title, u"届いた題");
    EXPECT_EQ(first.comment, u"一つ目の棚で");
    EXPECT_EQ(first.getted, 1);
    EXPECT_EQ(shelves.front().books.back().title, u"棚の題");  // had data: left as it is
    const BookRecord& second = shelves.back().books.front();
    EXPECT_EQ(second.title, u"届いた題");
    EXPECT_EQ(second.comment, u"二つ目の棚で");
    EXPECT_EQ(shown, (std::vector<const BookRecord*>{&second}));
}

TEST(ShelfCopiesLandingTest, OnceNoCopyLacksDataNothingIsLookedForUntilCopiesArePut) {
    ShelfRecords shelves(1);
    shelves.front().books.push_back(Copy(u"A", u"", true));
    BookRecord landed;
    landed.ID = u"B";
    landed.title = u"届いた題";
    landed.getted = 1;
    ShelfCopiesLanding landing;
    landing.Begin();
    landing.Landed(shelves, landed);
    landing.Finish(shelves, nullptr);

    // A copy without data put there behind the landing's back is not looked for...
    shelves.front().books.push_back(Copy(u"B", u"", false));
    landing.Begin();
    landing.Landed(shelves, landed);
    landing.Finish(shelves, nullptr);
    EXPECT_EQ(shelves.front().books.back().getted, 0);
    // ...until the shelves say copies were put there.
    landing.CopiesMayLackData();
    landing.Begin();
    landing.Landed(shelves, landed);
    landing.Finish(shelves, nullptr);
    EXPECT_EQ(shelves.front().books.back().title, u"届いた題");
}

}  // namespace
