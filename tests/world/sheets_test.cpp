#include <gtest/gtest.h>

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

TEST(SheetCache, SharedByLookAndEvictedWhenUnworn) {
    world::clearSheetCache();
    const int before = worldtest::liveTextures();

    world::Person a, b;
    a.setLook(lookNumber(0));
    b.setLook(lookNumber(0));
    ASSERT_NE(a.sheet, nullptr);
    EXPECT_EQ(a.sheet, b.sheet);
    EXPECT_EQ(a.sheet->width, 676);
    EXPECT_EQ(a.sheet->height, 352);
    b.setLook(lookNumber(1));
    EXPECT_NE(a.sheet, b.sheet);

    // 121 looks with the first still worn: nothing is released, the cache holds 121.
    for (int i = 2; i <= 120; ++i) world::sheetFor(lookNumber(i));
    EXPECT_EQ(world::sheetCacheSize(), 121u);
    EXPECT_EQ(worldtest::liveTextures() - before, 121);
    // Look 0's key has left the list: unworn now, it is still not offered again.
    a.sheet.reset();
    world::sheetFor(lookNumber(121));  // offers look 1, still worn by b: it stays
    EXPECT_EQ(world::sheetCacheSize(), 122u);
    b.sheet.reset();
    world::sheetFor(lookNumber(122));  // offers look 2, unworn: released
    EXPECT_EQ(world::sheetCacheSize(), 122u);
    EXPECT_EQ(worldtest::liveTextures() - before, 122);

    world::clearSheetCache();
    EXPECT_EQ(world::sheetCacheSize(), 0u);
    EXPECT_EQ(worldtest::liveTextures(), before);
}
