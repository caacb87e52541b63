#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "world/person.h"
#include "world/sheets.h"

namespace {

data::Look lookNumber(int i) {
    data::Look l;
    l.outfit[3] = "hat-" + std::to_string(i);  // a distinct key; unknown items paint nothing
    return l;
}

}  // namespace

TEST(SheetCache, SharedByLookAndPaintedAFewAFrame) {
    world::clearSheetCache();
    const int before = worldtest::liveTextures();

    world::Person a, b, c;
    a.setLook(lookNumber(0));
    b.setLook(lookNumber(0));
    ASSERT_NE(a.sheet, nullptr);
    EXPECT_EQ(a.sheet, b.sheet);
    EXPECT_FALSE(a.sheet->ready);
    // Until painted, the figure draws the default look's sheet.
    const world::Sheet& drawn = world::drawnSheet(a.sheet.get());
    EXPECT_NE(&drawn, a.sheet.get());
    EXPECT_TRUE(drawn.ready);
    EXPECT_EQ(drawn.width, 676);
    EXPECT_EQ(drawn.height, 352);

    b.setLook(lookNumber(1));
    c.setLook(lookNumber(2));
    world::sheetFor(lookNumber(3));  // worn by nobody: dropped unpainted
    EXPECT_EQ(world::waitingSheets(), 4u);
    EXPECT_EQ(world::paintSheets(2), 0u);  // handed to the painter; nothing finished yet counts
    world::awaitSheets();
    EXPECT_EQ(world::paintSheets(2), 2u);
    EXPECT_TRUE(a.sheet->ready);
    EXPECT_EQ(&world::drawnSheet(a.sheet.get()), a.sheet.get());
    EXPECT_EQ(a.sheet->width, 676);
    EXPECT_EQ(world::paintSheets(2), 1u);
    EXPECT_TRUE(c.sheet->ready);
    EXPECT_EQ(world::waitingSheets(), 0u);
    EXPECT_EQ(world::sheetCacheSize(), 3u);
    EXPECT_EQ(worldtest::liveTextures() - before, 4);  // three looks and the default

    world::clearSheetCache();
    EXPECT_EQ(world::sheetCacheSize(), 0u);
    EXPECT_EQ(worldtest::liveTextures(), before);
}

// 3,000 citizens joining with distinct looks: the cache and its textures stay bounded, no frame
// paints more than its share, and the looks past the bound share the default's sheet.
TEST(SheetCache, DistinctLooksStayBounded) {
    world::clearSheetCache();
    const int before = worldtest::liveTextures();

    std::vector<world::Person> crowd;
    crowd.reserve(3000);
    for (int i = 0; i < 3000; ++i) {
        const std::string join = R"({"id":)" + std::to_string(i + 1) +
                                 R"(,"look":{"skin":)" + std::to_string(i % 6) +
                                 R"(,"outfit":{"hat":"hat-)" + std::to_string(i) + R"("}}})";
        crowd.push_back(world::Person::fromJson(json::parse(join), nullptr));
    }
    EXPECT_EQ(world::sheetCacheSize(), world::kMaxSheets);
    size_t frames = 0;
    while (world::waitingSheets() > 0) {
        world::awaitSheets();
        EXPECT_LE(world::paintSheets(world::kSheetsPerFrame), world::kSheetsPerFrame);
        ++frames;
    }
    EXPECT_EQ(frames, world::kMaxSheets / world::kSheetsPerFrame);
    EXPECT_EQ(worldtest::liveTextures() - before, int(world::kMaxSheets));
    // The looks past the bound draw the default's sheet, made when first drawn.
    for (const world::Person& p : crowd) ASSERT_TRUE(world::drawnSheet(p.sheet.get()).ready);
    EXPECT_EQ(worldtest::liveTextures() - before, int(world::kMaxSheets) + 1);
    EXPECT_EQ(crowd[0].sheet->width, 676);
    // Both draw the default's until a sheet is free.
    EXPECT_FALSE(crowd[2999].sheet->ready);
    EXPECT_EQ(&world::drawnSheet(crowd[2999].sheet.get()), &world::drawnSheet(nullptr));

    // A citizen leaves: the next new look takes the place of the sheet nobody wears.
    crowd[5] = world::Person{};
    world::Person late;
    late.setLook(lookNumber(5000));
    EXPECT_NE(late.sheet, crowd[2999].sheet);
    EXPECT_FALSE(late.sheet->ready);
    EXPECT_EQ(world::sheetCacheSize(), world::kMaxSheets);
    world::awaitSheets();
    EXPECT_EQ(world::paintSheets(world::kSheetsPerFrame), 1u);
    EXPECT_TRUE(late.sheet->ready);
    EXPECT_EQ(worldtest::liveTextures() - before, int(world::kMaxSheets) + 1);

    world::clearSheetCache();
    EXPECT_EQ(worldtest::liveTextures(), before);
}

// 200 citizens join in looks of their own and 190 leave: the last 10, who came while every
// sheet was worn and drew the default look, get sheets of their own once the others are gone.
TEST(SheetCache, LooksPastTheBoundGetTheirSheetsOnceOthersLeave) {
    world::clearSheetCache();
    const int before = worldtest::liveTextures();
    std::vector<world::Person> crowd(200);
    for (int i = 0; i < 200; ++i) crowd[i].setLook(lookNumber(7000 + i));
    world::Person plain;
    plain.setLook(data::Look{});
    EXPECT_EQ(&world::drawnSheet(crowd[199].sheet.get()), &world::drawnSheet(nullptr));
    EXPECT_EQ(plain.sheet.get(), &world::drawnSheet(nullptr)) << "the default look is the default's";
    crowd.erase(crowd.begin(), crowd.begin() + 190);

    for (int frame = 0; frame < 400 && world::waitingSheets() + world::paintSheets(1) > 0; ++frame)
        world::awaitSheets();
    for (size_t i = 0; i < crowd.size(); ++i) {
        ASSERT_TRUE(crowd[i].sheet->ready) << i;
        EXPECT_NE(crowd[i].sheet.get(), &world::drawnSheet(nullptr)) << i;
        if (i > 0) {
            EXPECT_NE(crowd[i].sheet, crowd[i - 1].sheet);
        }
    }
    EXPECT_LE(world::sheetCacheSize(), world::kMaxSheets);
    EXPECT_LE(worldtest::liveTextures() - before, int(world::kMaxSheets) + 1);
    world::clearSheetCache();
    EXPECT_EQ(worldtest::liveTextures(), before);
}

// Clearing the cache while the painter works (sign-out) leaves nothing behind: what it was given
// becomes no texture, and the same look asked again is painted anew.
TEST(SheetCache, ClearingWhileThePainterWorksLeavesNoTexture) {
    world::clearSheetCache();
    const int before = worldtest::liveTextures();

    world::Person a, b;
    a.setLook(lookNumber(10));
    b.setLook(lookNumber(11));
    world::paintSheets(0);  // both handed to the painter
    world::clearSheetCache();
    EXPECT_EQ(world::waitingSheets(), 0u);
    world::awaitSheets();
    EXPECT_EQ(world::paintSheets(8), 0u);
    EXPECT_FALSE(a.sheet->ready);
    EXPECT_EQ(worldtest::liveTextures(), before);

    a.setLook(lookNumber(10));
    world::awaitSheets();
    EXPECT_EQ(world::paintSheets(8), 1u);
    EXPECT_TRUE(a.sheet->ready);

    world::clearSheetCache();
    EXPECT_EQ(worldtest::liveTextures(), before);
}
