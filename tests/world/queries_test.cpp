/*
 * Tests the Map's read-only queries: cell centres and screen picking, heights from the height
 * field, walk grids chosen by purpose, map name and riding, the outdoors test against registry
 * names, seat, spot and door lookups, and track sampling.
 */
#include <gtest/gtest.h>

#include "data/registry.h"
#include "fixtures.h"

using worldtest::mapFrom;

TEST(MapQueries, CellCentreAndScreenToCell) {
    auto m = mapFrom(R"({"grid":{"cols":4,"rows":4}})");
    // Centres are (col + 0.5) and (row + 0.5) times the cell size 8, so (2,1) gives (20,12).
    EXPECT_EQ(m->cellCenter(0, 0), std::make_pair(4.0f, 4.0f));
    EXPECT_EQ(m->cellCenter(2, 1), std::make_pair(20.0f, 12.0f));
    const auto [x, y] = world::toScreen(m.get(), 12, 4, 0);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(16.0f, 16.0f));
    EXPECT_EQ(m->screenToCell(16, 16), (world::Cell{1, 0}));
    // Screen (-100,0) solves to u -25, v 25 with the default origin at 0. Rounding down by cells
    // of 8 gives column -4 and row 3, so negative cells come from flooring, not truncation.
    EXPECT_EQ(m->screenToCell(-100, 0), (world::Cell{-4, 3}));  // off the grid is allowed
}

TEST(MapQueries, HeightIsBilinearInsideTheField) {
    auto m = mapFrom(R"({"height":{"cols":2,"rows":2,"z":[0,8,0,8]}})");
    // Corner heights are 0 at u 0 and 8 at u 8 on both rows, so height follows u: u 4 gives 4 and
    // u 2 gives 2. Points at u 8 or u -1 read 0, as does a null map.
    struct Case { float u, v, h; } cases[] = {{4, 4, 4}, {0, 0, 0}, {8, 4, 0}, {-1, 4, 0}, {2, 7, 2}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(world::Map::heightAt(m.get(), c.u, c.v), c.h) << c.u;
    EXPECT_EQ(world::Map::heightAt(nullptr, 4, 4), 0);
}

TEST(MapQueries, ScreenToCellFindsRaisedGround) {
    // A plateau 4 high: the point drawn 8 pixels above the flat ground lies on it.
    auto m = mapFrom(R"({"grid":{"cols":8,"rows":8},
        "height":{"cols":9,"rows":9,"top":4,"z":[)" + [] {
        std::string z;
        for (int i = 0; i < 81; ++i) z += (i ? "," : "") + std::string("4");
        return z;
    }() + "]}}");
    const auto [x, y] = world::toScreen(m.get(), 20, 20, 4);
    EXPECT_EQ(m->screenToCell(x, y), (world::Cell{2, 2}));
}

TEST(MapQueries, WalkGridsByPurpose) {
    const std::string doc = R"({"grid":{"cols":3,"rows":1,"walk":["..."]},
        "zones":{"walk":[[0,0,8,8]]},"doors":[{"id":"d","cells":[[2,0]]}]})";
    auto central = mapFrom(doc, "central");
    // On the map named central, purpose walk opens only cells in a walk zone (cell 0) plus the
    // door cell 2. Store opens only the door cell, and any other purpose gets the plain walk mask.
    EXPECT_EQ(central->walkGrid("walk", false).cells, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(central->walkGrid("store", false).cells, (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(central->walkGrid("other", false).cells, (std::vector<uint8_t>{1, 1, 1}));
    auto elsewhere = mapFrom(doc, "harbour");
    EXPECT_EQ(&elsewhere->walkGrid("walk", true), &elsewhere->walk);  // no ride mask

    auto riding = mapFrom(R"({"grid":{"cols":3,"rows":1,"walk":[".#x"],"ride":[".. "]}})");
    // Riding adds the ride mask's cell 1 to the walk mask's cell 0, while cell 2 stays closed.
    EXPECT_EQ(riding->walkGrid("", true).cells, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(riding->walkGrid("", false).cells, (std::vector<uint8_t>{1, 0, 0}));
    riding->walkOverride = world::Grid{1, 1, {1}};
    EXPECT_EQ(riding->walkGrid("walk", true).w, 1);
}

TEST(MapQueries, Outdoors) {
    // With mall listed as indoor, the zone named mall-east counts as indoors. Its far edge at u 10
    // is outdoors, and a home map is not outdoors.
    data::store("rides", R"({"indoor":["mall"]})");
    EXPECT_FALSE(mapFrom(R"({"kind":"home"})")->isOutdoors(0, 0));
    EXPECT_TRUE(mapFrom(R"({"kind":"town"})")->isOutdoors(0, 0));
    auto m = mapFrom(R"({"kind":"town","zones":{"mall-east":[[0,0,10,10]],"park":[[20,0,30,10]]}})");
    EXPECT_FALSE(m->isOutdoors(5, 5));
    EXPECT_TRUE(m->isOutdoors(25, 5));
    EXPECT_TRUE(m->isOutdoors(10, 5));
    data::store("rides", "{}");
}

TEST(MapQueries, SeatsSpotsDoors) {
    auto m = mapFrom(R"({"grid":{"cols":4,"rows":4},"seats":[{"cell":[1,1],"dir":"dl"}],
        "interact":[{"id":"desk","cells":[[0,0]]},{"id":"desk","cells":[[3,3],[2,3]]}],
        "doors":[{"id":"out","to":"central"},{"id":"out","to":"elsewhere"}]})");
    EXPECT_EQ(m->cellInfo({1, 1})->dir, "dl");
    EXPECT_EQ(m->cellInfo({-1, 1}), nullptr);
    EXPECT_EQ(m->cellInfo({1, 4}), nullptr);
    // Run-time seats use the same key, col + row * cols, which is 5 for (1,1).
    m->extraSeats[1 + 4].dir = "ur";
    EXPECT_EQ(m->cellInfo({1, 1})->dir, "ur");  // run-time seats win
    EXPECT_EQ(m->spotAt({2, 3})->id, "desk");
    EXPECT_EQ(m->spotAt({1, 0}), nullptr);
    // Cells of same-id spots are joined in document order, while door by id returns the first
    // match.
    EXPECT_EQ(m->interactCells("desk"), (std::vector<world::Cell>{{0, 0}, {3, 3}, {2, 3}}));
    EXPECT_EQ(m->door("out")->to, "central");
    EXPECT_EQ(m->door("in"), nullptr);
}

TEST(Tracks, SampleAndRead) {
    // Entries are time, u, v, h and facing. From 0 to 1000 u goes 0 to 10, so 500 gives 5 and du
    // 10, and an empty facing keeps the last one. From 1000 to 2000 u stays 20, so the sample is
    // not moving. Past the end, the entry true reads as zeros with no facing.
    const auto track = world::readTrack(json::parse(
        R"([[0,0,0,0,"dr"],[1000,10,0,0,""],[1000,20,0,2,"ul"],[2000,20,0,2],true])"));
    ASSERT_EQ(track.size(), 5u);
    struct Case { double t; float u; bool moving; std::string facing; } cases[] = {
        {-5, 0, false, "dr"}, {500, 5, true, "dr"}, {1000, 10, true, "dr"},
        {1500, 20, false, "ul"}, {5000, 0, false, ""}};
    for (const Case& c : cases) {
        const world::TrackPose p = world::sampleTrack(track, c.t);
        EXPECT_FLOAT_EQ(p.u, c.u) << c.t;
        EXPECT_EQ(p.moving, c.moving) << c.t;
        EXPECT_EQ(p.facing, c.facing) << c.t;
    }
    EXPECT_EQ(world::sampleTrack({}, 5).facing, "");
    EXPECT_FLOAT_EQ(world::sampleTrack(track, 500).du, 10);
}
