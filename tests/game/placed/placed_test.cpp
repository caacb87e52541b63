// Room layers: messages for the room only, what blocks the walk mask, footprints, the room's
// townsfolk, the terrain with its heights and cliffs, sprite pages, door cells, the tap test, a
// townsperson's next line, the terrain's shading and the ride props' turn.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "data/registry.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/placed/placed.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "world/loader.h"
#include "world/map.h"
#include "world/textures.h"

namespace {

using namespace game::placed;
using game::state;

const char* kRoom = R"({"name": "cafe", "kind": "cafe",
  "grid": {"cols": 12, "rows": 10, "cell": 8, "walk": [
    "............", "............", "............", "............", "............",
    "............", "............", "............", "............", "............"]},
  "npcs": [{"id": "baker", "cell": [1, 1], "dir": "dl"}]})";

// One frame covering a 3 x 2 footprint; another of (4, 4, 8, 8); a tree; a bench.
const char* kProps = R"({"version": "3", "pages": ["props.png", "props-1.png", "/etc/x.png", "a/../b.png"],
  "items": {
    "shop": {"size": [3, 2], "door": 2, "sprites": {"": [[[0, 0, 48, 40, -24, -30, 0, 0, 24, 16]]]}},
    "crate": {"size": [1, 1], "sprites": {"": [[[0, 0, 8, 8, 0, 0, 4, 4, 8, 8]]]}},
    "bench": {"size": [2, 1], "block": false, "sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 16, 8]]]}},
    "zero": {"size": [1, 1], "block": 0, "sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 8, 8]]]}},
    "tree": {"size": [1, 1], "tags": ["tree"], "sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 0, 0]]]}},
    "huge": {"size": [1, 1], "sprites": {"": [[[0, 0, 8, 8, 0, 0, -1e12, -1e12, 1e13, 1e13]]]}},
    "paged": {"page": 1, "size": [1, 1], "sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 8, 8]]]}},
    "outside": {"page": 2, "sprites": {}},
    "climb": {"page": 3, "sprites": {}}}})";

const char* kFurniture = R"({"items": {
    "sofa": {"sprites": {"oak": [[[0, 0, 8, 8, 0, 0, 0, 0, 8, 8]]]}},
    "rug": {"sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 8, 8]]]}},
    "wall": {"sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 8, 8]]]}},
    "stool": {"sprites": {"": [[[0, 0, 8, 8, 0, 0, 0, 0, 8, 8]]]}}}})";

int gFreed = 0;  // page textures released

struct Placed : ::testing::Test {
    std::shared_ptr<world::Map> map = std::make_shared<world::Map>();
    std::vector<std::string> asked;
    std::vector<net::PictureCallback> waiting;

    static void SetUpTestSuite() {
        static uintptr_t next = 1;
        world::setTextureOps({[](const uint8_t*, int w, int h) {
                                  return plat::Tex{static_cast<ImTextureID>(next++), w, h};
                              },
                              [](plat::Tex&) { ++gFreed; }});
    }
    void SetUp() override {
        map->parse(json::parse(kRoom));
        state.map = map;
        state.npcs.clear();
        world::Person baker;
        baker.id = -100;
        baker.npcId = "baker";
        state.npcs.push_back(baker);
        state.propsSheet = std::make_shared<world::SheetFile>();
        state.propsSheet->doc = json::parse(kProps);
        state.propsSheet->image = plat::Tex{static_cast<ImTextureID>(999), 64, 64};
        state.furnitureSheet = std::make_shared<world::SheetFile>();
        state.furnitureSheet->doc = json::parse(kFurniture);
        game::decor::setCatalogue(R"({"furniture": [{"id": "sofa", "kind": "floor"},
                                                     {"id": "rug", "kind": "rug"},
                                                     {"id": "wall", "kind": "wall"}]})");
        data::store("terrain", R"({"types": [
            {"colour": "#408040", "speck": "#306030", "light": "#60a060", "walk": true},
            {"colour": "#3060c0", "group": "Water", "walk": false},
            {"colour": "#808080", "walk": 0, "grain": true}]})");
        asked.clear();
        waiting.clear();
        setPageLoader([this](const std::string& path, const std::string& version, net::PictureCallback done) {
            asked.push_back(path + "?v=" + version);
            waiting.push_back(std::move(done));
        });
        enter(R"({"instance": "cafe-1"})");
    }
    void TearDown() override {
        onEnter(nullptr, json::Value());
        setPageLoader(nullptr);
        state.map.reset();
        state.propsSheet.reset();
        state.furnitureSheet.reset();
    }
    void enter(const std::string& msg) { onEnter(map.get(), json::parse(msg)); }
    void placed(const std::string& things) {
        onPlaced(json::parse(R"({"room": "cafe-1", "placed": )" + things + "}"));
    }
    bool open(int c, int r) const { return map->walk.walkable(c, r); }
    int closedCount() const {
        int n = 0;
        for (uint8_t b : map->walk.cells) n += b == 0;
        return n;
    }
};

TEST_F(Placed, MessagesApplyToTheirRoomOnlyAndAMissingListClearsTheLayer) {
    placed(R"([{"lib": "props", "item": "crate", "i": 2, "j": 3}])");
    EXPECT_EQ(closedCount(), 4);
    const int version = map->placedVersion;
    onPlaced(json::parse(R"({"room": "other", "placed": []})"));
    onPlaced(json::parse(R"({"placed": []})"));
    EXPECT_EQ(closedCount(), 4);
    EXPECT_EQ(map->placedVersion, version);
    onPlaced(json::parse(R"({"room": "cafe-1"})"));
    EXPECT_EQ(closedCount(), 0);
    EXPECT_TRUE(map->placedProps.empty());
}

// A room message placing 100,000 copies of a prop on one spot: the room takes the first
// kMaxThings of them, with a log line, and the props still come out as one prop per thing.
TEST_F(Placed, ARoomMessagePlacesABoundedNumberOfThings) {
    std::string things = "[";
    for (int i = 0; i < 100000; ++i)
        things += std::string(i ? "," : "") + R"({"id":1,"lib":"props","item":"shop","i":6,"j":4})";
    testing::internal::CaptureStderr();
    placed(things + "]");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "placed: a room message placed 100000 things; the first 2000 are shown\n");
    EXPECT_EQ(layers().things.size(), kMaxThings);
    EXPECT_EQ(map->placedProps.size(), kMaxThings);
    testing::internal::CaptureStderr();
    placed(R"([{"lib": "props", "item": "crate", "i": 2, "j": 3}])");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(layers().things.size(), 1u);
}

// Each of the first kMaxThingFrames frames of a thing's sprites is a prop: the room takes its
// things while their props stay within kMaxProps, with a log line past it, and a thing past the
// bound is not drawn, does not block and is not hit.
TEST_F(Placed, ThingsAreTakenWhileTheirPropsStayWithinTheBound) {
    std::string stall, tall;  // five frames a pixel apart; 1,000 frames side by side
    for (int k = 0; k < 5; ++k) stall += (k ? ",[0, 0, 48, 40, " : "[0, 0, 48, 40, ") + std::to_string(k - 24) + ", -30, 0, 0, 24, 16]";
    std::string tower;  // 3,000 frames side by side
    for (int k = 0; k < 1000; ++k) tall += (k ? ",[0, 0, 8, 8, " : "[0, 0, 8, 8, ") + std::to_string(8 * k) + ", 0, 0, 0, 8, 8]";
    for (int k = 0; k < 3000; ++k) tower += (k ? ",[0, 0, 8, 8, " : "[0, 0, 8, 8, ") + std::to_string(8 * k) + ", 0, 0, 0, 8, 8]";
    state.propsSheet->doc = json::parse(R"({"items": {
        "shop": {"size": [3, 2], "door": 2, "sprites": {"": [[[0, 0, 48, 40, -24, -30, 0, 0, 24, 16]]]}},
        "stall": {"sprites": {"": [[)" + stall + R"(]]}},
        "tall": {"sprites": {"": [[)" + tall + R"(]]}},
        "tower": {"sprites": {"": [[)" + tower + R"(]]}}}})");
    const auto many = [](size_t n, const std::string& item) {
        std::string s;
        for (size_t k = 0; k < n; ++k) s += std::string(k ? "," : "") + R"({"lib": "props", "item": ")" + item + R"(", "i": 6, "j": 4})";
        return s;
    };
    const std::string shop = R"({"id": 9, "lib": "props", "item": "shop", "i": 2, "j": 3})";
    const auto [x, y] = world::toScreen(map.get(), 2 * 8, 3 * 8, 0);
    const size_t fit = kMaxProps / kMaxThingFrames;  // things of many frames the room takes
    struct Case {
        const char* what;
        std::string things;
        size_t props, shown;  // props made, things taken
        bool shopShown;
    } cases[] = {
        {"2,000 things of five frames on one spot", many(2000, "stall"), 2000, 400, false},
        {"2,000 things of 1,000 frames", many(2000, "tall"), fit * kMaxThingFrames, fit, false},
        {"a thing past the bound", many(fit + 1, "tall") + "," + shop, fit * kMaxThingFrames, fit, false},
        {"a thing within it", many(fit, "tall") + "," + shop, fit * kMaxThingFrames + 1, fit + 1, true},
        // One item of 3,000 frames first: it brings its first frames and the things after it show.
        {"a tower, then a shop", many(1, "tower") + "," + shop, kMaxThingFrames + 1, 2, true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        placed("[" + c.things + "]");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(map->placedProps.size(), c.props) << c.what;
        EXPECT_EQ(log, c.shown == layers().things.size() ? ""
                       : "placed: the room's things make more than 2000 props; the first " +
                             std::to_string(c.shown) + " things are shown\n") << c.what;
        if (c.things.find("shop") == std::string::npos) continue;
        EXPECT_EQ(open(2, 3), !c.shopShown) << c.what;
        EXPECT_EQ(hitTest(std::round(x), std::round(y) - 5, {9, 9}, false).has_value(), c.shopShown) << c.what;
    }
}

TEST_F(Placed, ALayerRebuildLeavesTheRendererAloneOnMapsNeverAHome) {
    // In town, as on every map that is no home: no home record, the renderer on the map and
    // showing another feature's props (the shops' fronts).
    game::homes::enter(*map, json::Value());
    state.renderer.map = map.get();
    std::vector<world::Prop> shops(1);
    state.renderer.overrideProps = &shops;
    placed(R"([{"lib": "props", "item": "crate", "i": 2, "j": 3}])");
    EXPECT_EQ(state.renderer.overrideProps, &shops);
    state.renderer.overrideProps = nullptr;
    state.renderer.map = nullptr;
    game::homes::enter(*map, json::Value());
}

TEST_F(Placed, AfterSignOutRoomMessagesFindNoMap) {
    placed(R"([{"lib": "props", "item": "crate", "i": 2, "j": 3}])");
    forget();
    EXPECT_EQ(layers().map, nullptr);
    const int version = map->placedVersion;
    // The map may be gone by now; a late message for its room must not reach it.
    placed(R"([{"lib": "props", "item": "crate", "i": 4, "j": 4}])");
    onTerrain(json::parse(R"({"room": "cafe-1", "base": 1})"));
    EXPECT_EQ(map->placedVersion, version);
}

TEST_F(Placed, WhatBlocksTheWalkMask) {
    struct Case { std::string thing; bool blocks; };
    for (const Case& c : std::vector<Case>{
             {R"({"lib": "props", "item": "crate"})", true},
             {R"({"lib": "props", "item": "crate", "draft": 1})", false},
             {R"({"lib": "props", "item": "bench"})", false},
             {R"({"lib": "props", "item": "zero"})", false},
             {R"({"lib": "props", "item": "nothing"})", false},
             {R"({"lib": "home", "item": "sofa", "finish": "oak"})", true},
             {R"({"lib": "home", "item": "rug"})", false},
             {R"({"lib": "home", "item": "wall"})", false},
             {R"({"lib": "home", "item": "stool"})", true}}) {
        placed("[" + c.thing + "]");
        EXPECT_EQ(closedCount() > 0, c.blocks) << c.thing;
        EXPECT_EQ(blocks(layers().things.at(0)), c.blocks) << c.thing;
    }
}

TEST_F(Placed, FootprintsCoverWholeCellsAndHugeOnesStopAtTheGrid) {
    placed(R"([{"lib": "props", "item": "crate", "i": 4, "j": 5}])");  // (4, 4, 8, 8)
    EXPECT_EQ(closedCount(), 4);
    for (auto [c, r] : {std::pair{4, 5}, {5, 5}, {4, 6}, {5, 6}}) EXPECT_FALSE(open(c, r));
    placed(R"([{"lib": "props", "item": "huge", "i": 4, "j": 5}])");
    EXPECT_EQ(closedCount(), 12 * 10);
    placed(R"([{"lib": "props", "item": "crate", "i": 11, "j": 9}])");  // half off the grid
    EXPECT_EQ(closedCount(), 1);
}

TEST_F(Placed, LayerPropsCarryAlphaXrayAndTheProjectedOrigin) {
    placed(R"([{"lib": "props", "item": "shop", "i": 2, "j": 3},
               {"lib": "props", "item": "tree", "i": 6, "j": 1, "draft": true}])");
    ASSERT_EQ(map->placedProps.size(), 2u);
    const world::Prop& shop = map->placedProps[0];
    const auto [x, y] = world::toScreen(map.get(), 16, 24, 0);
    EXPECT_EQ(shop.at[0], std::lround(x) - 24);
    EXPECT_EQ(shop.at[1], std::lround(y) - 30);
    EXPECT_TRUE(shop.xray);  // 3 x 2 cells
    EXPECT_FLOAT_EQ(shop.alpha, 1);
    EXPECT_FLOAT_EQ(shop.fp[2], 24);
    EXPECT_TRUE(map->placedProps[1].xray);  // tagged "tree"
    EXPECT_FLOAT_EQ(map->placedProps[1].alpha, 0.5f);
    EXPECT_TRUE(open(6, 1));
}

TEST_F(Placed, RoomTownsfolkReplaceEachOtherButKeepTheMapsOwn) {
    onNpcs(json::parse(R"({"room": "cafe-1", "npcs": [{"id": 3, "name": "Old", "i": 1, "j": 2}]})"));
    onNpcs(json::parse(R"({"room": "cafe-1", "npcs": [
        {"id": 7, "name": "Rosa", "title": "Cook", "i": 4, "j": 4, "dir": "ul", "mode": "order",
         "lines": ["A", 5, "C"]},
        {"id": 8, "i": 6, "j": 2}]})"));
    ASSERT_EQ(state.npcs.size(), 3u);
    EXPECT_EQ(state.npcs[0].npcId, "baker");
    const world::Person& rosa = state.npcs[1];
    EXPECT_EQ(rosa.id, -1007);
    EXPECT_EQ(rosa.npcNumber, 7);
    EXPECT_EQ(rosa.npcId, "custom-7");
    EXPECT_EQ(rosa.name, "Rosa");
    EXPECT_EQ(rosa.facing, "ul");
    EXPECT_EQ(rosa.homeCell, (world::Cell{4, 4}));
    EXPECT_EQ(rosa.lines, (std::vector<std::string>{"A", "", "C"}));
    EXPECT_EQ(rosa.lastLine, -1);
    EXPECT_EQ(state.npcs[2].facing, "dr");
    EXPECT_FALSE(open(4, 4));
    EXPECT_FALSE(open(6, 2));
    EXPECT_TRUE(open(1, 2));

    // Entries without a number are skipped: repeating them adds nobody.
    const size_t before = state.npcs.size() - 2;
    for (int i = 0; i < 2; ++i)
        onNpcs(json::parse(R"({"room": "cafe-1", "npcs": [{"name": "X", "i": 1, "j": 1}]})"));
    EXPECT_EQ(state.npcs.size(), before);
}

TEST_F(Placed, TerrainTypesAndCliffsCloseCells) {
    enter(R"({"instance": "cafe-1", "terrain": {"base": -1, "cells": [[1, 1, 1], [2, 1, -1], [3, 1, 2],
        [40, 0, 1], [-1, 1, 1]]}})");
    EXPECT_FALSE(open(1, 1));  // water
    EXPECT_TRUE(open(2, 1));   // a negative type is kept but neither drawn nor blocking
    EXPECT_FALSE(open(3, 1));  // rock: "walk" 0
    EXPECT_EQ(closedCount(), 2);  // cells outside the grid are ignored, not aliased
    EXPECT_EQ(layers().cells.at(2 + 12), -1);
    EXPECT_EQ(layers().types.at(2).grain, 0);
    EXPECT_EQ(layers().types.at(0).colour, 0x408040);
    EXPECT_TRUE(layers().types.at(1).water);
    onTerrain(json::parse(R"({"room": "cafe-1", "base": 1, "cells": [[1, 1, -1], [5, 5, 0]]})"));
    EXPECT_FALSE(open(1, 1));  // back to the base, water
    EXPECT_TRUE(open(5, 5));
    EXPECT_EQ(closedCount(), 12 * 10 - 2);  // (2, 1) keeps its negative entry
    onTerrain(json::parse(R"({"room": "cafe-1", "base": -1, "cells": [[5, 5, -1], [3, 1, -1]]})"));
    EXPECT_EQ(closedCount(), 0);  // base -1 and no entries: nothing blocked by terrain

    // Corner heights 0, 0, 0, 8 on cell (2, 2): steeper than the cliff of 7.
    onTerrain(json::parse(R"({"room": "cafe-1", "base": 0, "pts": [[3, 3, 8]]})"));
    EXPECT_FALSE(open(2, 2));
    EXPECT_TRUE(open(1, 1));
    ASSERT_TRUE(map->heightField);
    EXPECT_EQ(map->heightField->cols, 13);
    EXPECT_FLOAT_EQ(map->heightField->top, 8);
    onTerrain(json::parse(R"({"room": "cafe-1", "pts": [[3, 3, 0]]})"));
    EXPECT_TRUE(layers().heights.empty());
    EXPECT_FALSE(map->heightField);
    EXPECT_TRUE(open(2, 2));
}

TEST_F(Placed, ALargerCliffLetsTheSteepCellBeWalked) {
    data::store("terrain", R"({"cliff": 10, "types": [{"colour": "#408040", "walk": true}]})");
    onEnter(nullptr, json::Value());  // ground types are kept for the run; start a fresh module
    const_cast<Layers&>(layers()).types.clear();
    enter(R"({"instance": "cafe-1", "terrain": {"base": 0, "pts": [[3, 3, 8]]}})");
    EXPECT_TRUE(open(2, 2));
    const_cast<Layers&>(layers()).types.clear();
}

TEST_F(Placed, PagesAreAskedOnceRetriedAfterAFailureAndDroppedAfterLeaving) {
    placed(R"([{"lib": "props", "item": "paged", "i": 1, "j": 1}])");
    ASSERT_EQ(asked, (std::vector<std::string>{"/assets/props-1.png?v=3"}));
    EXPECT_FALSE(open(1, 1));  // blocks while its page downloads
    EXPECT_TRUE(map->placedProps.empty());
    rebuild();
    EXPECT_EQ(asked.size(), 1u);  // pending: no second request
    net::Pixels none;
    waiting[0](false, none);
    // Failed: not asked again every frame (riders ask for their page in each frame's scene),
    // only once kPageRetryMs have passed.
    for (int frame = 0; frame < 120; ++frame) rebuild();
    EXPECT_EQ(asked.size(), 1u);
    state.now += kPageRetryMs;
    rebuild();
    ASSERT_EQ(asked.size(), 2u);  // failed a while ago: asked again
    net::Pixels px{2, 2, std::vector<uint8_t>(16, 255)};
    waiting[1](true, px);
    EXPECT_EQ(map->placedProps.size(), 1u);

    // Unsafe page paths are never asked for.
    placed(R"([{"lib": "props", "item": "outside"}, {"lib": "props", "item": "climb"}])");
    EXPECT_EQ(asked.size(), 2u);

    // Entering releases the pages of the last room; a page that arrives after its room was
    // left is dropped.
    const int freed = gFreed;
    enter(R"({"instance": "cafe-2", "placed": [{"lib": "props", "item": "paged"}]})");
    EXPECT_EQ(gFreed, freed + 1);
    ASSERT_EQ(asked.size(), 3u);
    enter(R"({"instance": "cafe-3"})");
    net::Pixels late{2, 2, std::vector<uint8_t>(16, 255)};
    waiting[2](true, late);
    EXPECT_TRUE(layers().pages.empty());
    EXPECT_TRUE(map->placedProps.empty());
}

TEST_F(Placed, DoorCellsFollowTheRotation) {
    struct Case { int rot; world::Cell door; };
    for (const Case& c : std::vector<Case>{{0, {11, 7}}, {1, {12, 6}}, {2, {11, 4}}, {3, {9, 6}},
                                           {-2, {11, 4}}, {5, {12, 6}}}) {
        const Thing t{0, "props", "shop", "", 10, 5, c.rot, false};
        EXPECT_EQ(doorCell(t), c.door) << c.rot;
    }
    state.propsSheet->doc = json::parse(R"({"items": {"one": {"door": 1, "size": [3, 2]},
        "yes": {"door": true, "size": [3]}, "text": {"door": "2", "size": [3, 2]}, "nosize": {"door": 1}}})");
    EXPECT_EQ(doorCell({0, "props", "one", "", 10, 5, 0, false}), (world::Cell{10, 7}));
    EXPECT_EQ(doorCell({0, "props", "yes", "", 10, 5, 0, false}), (world::Cell{10, 5}));
    EXPECT_EQ(doorCell({0, "props", "text", "", 10, 5, 0, false}), (world::Cell{9, 7}));  // door 0
    EXPECT_FALSE(doorCell({0, "props", "nosize", "", 10, 5, 0, false}));
}

TEST_F(Placed, ATapFindsTheTopmostBuildingAndNeedsItsFootprintOverWalkableCells) {
    placed(R"([{"id": 1, "lib": "props", "item": "shop", "i": 2, "j": 3},
               {"id": 2, "lib": "props", "item": "shop", "i": 3, "j": 3}])");
    const auto [x, y] = world::toScreen(map.get(), 3 * 8, 3 * 8, 0);
    const float tx = std::round(x), ty = std::round(y) - 5;
    // Both sprites cover the point; the later thing is tried first.
    EXPECT_EQ(hitTest(tx, ty, {9, 9}, false), (world::Cell{3 + 1, 5}));
    EXPECT_FALSE(hitTest(tx, ty, {9, 9}, true));               // a walkable cell off the building
    EXPECT_EQ(hitTest(tx, ty, {2, 4}, true), (world::Cell{2 + 1, 5}));  // only the first covers it
    EXPECT_FALSE(hitTest(tx + 500, ty, {9, 9}, false));
    placed(R"([{"lib": "props", "item": "shop", "i": 3, "j": 3, "draft": 1}])");
    EXPECT_FALSE(hitTest(tx, ty, {9, 9}, false));
}

TEST_F(Placed, TownsfolkSayTheirLinesInOrderOrNeverTheSameTwice) {
    world::Person p;
    EXPECT_EQ(nextLine(p), "");
    EXPECT_EQ(p.lastLine, -1);
    p.lines = {"A", "B", "C"};
    p.mode = "order";
    std::string said;
    for (int i = 0; i < 4; ++i) said += nextLine(p);
    EXPECT_EQ(said, "ABCA");
    p.mode = "";
    p.npcNumber = 7;
    std::string last = nextLine(p);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        state.now = i * 37.0;
        const std::string line = nextLine(p);
        EXPECT_NE(line, last);
        seen.insert(line);
        last = line;
    }
    EXPECT_EQ(seen.size(), 3u);
    p.lines = {"only"};
    EXPECT_EQ(nextLine(p), "only");
    EXPECT_EQ(nextLine(p), "only");
}

TEST_F(Placed, CellsAreShadedByTheirSlopeAndGrain) {
    EXPECT_EQ(h24(0), 0u);
    EXPECT_EQ(h24(1), 0xf1d490u);
    EXPECT_EQ(h24(0x7fffffff), 0x7c027cu);
    EXPECT_EQ(shade(0x408040, 0.5f), 0x204020);
    EXPECT_EQ(shade(0x80ff10, 2.0f), 0xffff20);
    for (int c = 0; c < 12; ++c) {
        const float s = cellShade(c, 3);  // no heights: flat, grain only
        EXPECT_GE(s, 0.97f);
        EXPECT_LE(s, 1.03f);
    }
    enter(R"({"instance": "cafe-1", "terrain": {"base": 0, "pts": [[3, 2, 8], [3, 3, 8]]}})");
    const uint32_t e = 2u * 374761393u + 2u * 668265263u + 0x7fffffffu;
    EXPECT_NEAR(cellShade(2, 2), 0.72f * (0.97f + 0.06f * static_cast<float>(h24(e)) / 16777216.0f), 1e-5);
}

TEST_F(Placed, RidePropsTurnWithTheFacingAndSitBehindUnlessOver) {
    const json::Value ride = json::parse(R"({"turns": {"dl": 1, "dr": 6, "ul": -1}, "over": ["ul"]})");
    struct Case { std::string facing; int rots; int turn; float bias; };
    for (const Case& c : std::vector<Case>{{"dl", 4, 1, -40}, {"dr", 4, 2, -40}, {"ul", 4, 3, 40},
                                           {"ur", 4, 0, -40}, {"dl", 1, 0, -40}, {"dr", 0, 0, -40}}) {
        const auto [turn, bias] = seatTurn(ride, c.facing, c.rots);
        EXPECT_EQ(turn, c.turn) << c.facing << c.rots;
        EXPECT_FLOAT_EQ(bias, c.bias) << c.facing;
    }
}

}  // namespace

#include "imgui.h"
#include "support/headless_gui.h"

namespace {

// The terrain drawn into a draw list: one quad per cell, then its specks, the first speck of
// water twice as wide; nothing for another map or without a terrain.
TEST_F(Placed, TheTerrainDrawsACellQuadAndItsSpecks) {
    testing_gui::startHeadless(400, 300);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    render::Renderer r;
    r.map = map.get();
    r.zoom = 1;
    r.width = 400;
    r.height = 300;
    render::Scene scene;
    scene.map = map.get();
    auto vertices = [&] {
        const int before = dl->VtxBuffer.Size;
        drawLayer(dl, r, scene);
        return dl->VtxBuffer.Size - before;
    };
    EXPECT_EQ(vertices(), 0);  // no terrain
    enter(R"({"instance": "cafe-1", "terrain": {"base": -1, "cells": [[3, 2, 1]]}})");
    const int start = dl->VtxBuffer.Size;
    EXPECT_EQ(vertices(), 4 * (1 + 4));  // water: its quad and four specks
    auto width = [&](int quad) {
        const ImDrawVert* v = &dl->VtxBuffer[start + 4 * quad];
        return v[1].pos.x - v[0].pos.x;
    };
    EXPECT_FLOAT_EQ(width(1), 2);
    EXPECT_FLOAT_EQ(width(2), 1);
    const ImU32 fill = dl->VtxBuffer[start].col;
    const float s = cellShade(3, 2);
    EXPECT_EQ(fill, IM_COL32(static_cast<int>(0x30 * s), static_cast<int>(0x60 * s),
                             static_cast<int>(0xc0 * s), 255));
    world::Map other;
    scene.map = &other;
    EXPECT_EQ(vertices(), 0);
    ImGui::EndFrame();
    testing_gui::stopHeadless();
}

}  // namespace

namespace {

// Ride props: drawn under riders in town with the turn of their facing, in front of the rider
// in the facings listed in "over" and behind it in the others; none indoors or while sitting.
// A ride prop of 1,000 frames shows its first kMaxRideFrames under the rider: every rider's
// pictures are gathered and depth-sorted each frame.
TEST_F(Placed, ARidePropShowsABoundedNumberOfPictures) {
    data::store("rides", R"({"rides": [{"id": "cart", "prop": "cart"}]})");
    std::string frames;
    for (int k = 0; k < 1000; ++k) frames += (k ? ",[" : "[") + std::to_string(8 * k) + ", 0, 8, 8, 0, 0]";
    state.propsSheet->doc = json::parse(R"({"items": {"cart": {"size": [1, 1], "sprites": {"": [[)" + frames + "]]}}}}");
    map->kind = "town";
    world::Person rider;
    rider.map = map.get();
    rider.setCell({4, 4});
    rider.rideKind = "cart";
    std::vector<render::Pic> pics;
    seatProps(pics, {&rider}, 0);
    ASSERT_EQ(pics.size(), kMaxRideFrames);
    EXPECT_EQ(pics.back().src[0], 8 * static_cast<int>(kMaxRideFrames - 1));
    data::store("rides", "{}");
}

TEST_F(Placed, RidersInTownShowTheirPropTurnedAndSeated) {
    data::store("rides", R"({"rides": [{"id": "bike", "prop": "bike", "turns": {"dr": 1, "ul": 2},
        "seat": {"dr": [3, 2]}, "over": ["ul"],
        "styles": [{"id": "red", "prop": "redbike"}]}]})");
    state.propsSheet->doc = json::parse(R"({"items": {
        "bike": {"size": [2, 1], "rots": 4, "sprites": {"": [[[0, 0, 8, 8, 1, 2]],
                 [[8, 0, 8, 8, 1, 2], [16, 0, 8, 8, 0, 0]], [[24, 0, 8, 8, 0, 0]], []]}},
        "redbike": {"size": [1, 1], "sprites": {"x": [[[40, 0, 8, 8, 0, 0]]]}}}})");
    map->kind = "town";
    world::Person rider;
    rider.map = map.get();
    rider.setCell({4, 4});
    rider.rideKind = "bike";
    rider.facing = "dr";
    rider.alpha = 0.7f;
    std::vector<render::Pic> pics;
    seatProps(pics, {&rider}, 0);
    ASSERT_EQ(pics.size(), 2u);  // turn 1: two frames, the footprint turned to 1 x 2
    const world::Pos pose = rider.posAt(0);
    const auto [bx, by] = world::toScreen(map.get(), pose.u, pose.v, pose.height - 40);
    const auto [cx, cy] = world::toScreen(map.get(), pose.u - 4, pose.v - 8, pose.height);
    EXPECT_EQ(pics[0].src[0], 8);
    EXPECT_EQ(pics[0].anchor[0], std::lround(bx - cx - 1 - 3));
    EXPECT_EQ(pics[0].anchor[1], std::lround(by - cy - 2 - 2));
    EXPECT_FLOAT_EQ(pics[0].height, pose.height - 40);
    EXPECT_FLOAT_EQ(pics[0].alpha, 0.7f);
    EXPECT_FLOAT_EQ(pics[0].fp[2], 6);
    rider.facing = "ul";
    pics.clear();
    seatProps(pics, {&rider}, 0);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].src[0], 24);
    EXPECT_FLOAT_EQ(pics[0].height, pose.height + 40);  // in front of the rider
    rider.rideStyle = "red";  // the style's prop, its first sprite set
    pics.clear();
    seatProps(pics, {&rider}, 0);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].src[0], 40);
    rider.sit = true;
    pics.clear();
    seatProps(pics, {&rider}, 0);
    EXPECT_TRUE(pics.empty());
    rider.sit = false;
    map->kind = "cafe";
    seatProps(pics, {&rider}, 0);
    EXPECT_TRUE(pics.empty());
    data::store("rides", "{}");
}

}  // namespace
