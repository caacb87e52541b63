/*
 * Checks what mapFrom builds from a JSON map document. It covers defaults for documents that are
 * not map objects, walk and ride masks from row strings, records with their cell indexes, traffic
 * loops and the height field, and out-of-range sizes recorded in problem instead of allocated. The
 * last test covers toScreen and replaceAll.
 */
#include <gtest/gtest.h>

#include "fixtures.h"

using worldtest::mapFrom;

TEST(MapParse, EmptyDocumentTakesDefaults) {
    // None of these top-level values is a map object, yet each must still give the defaults with
    // problem empty, so a document of the wrong type is not a problem by itself.
    for (const char* text : {"null", "{}", "[1,2]", "\"x\""}) {
        auto m = mapFrom(text);
        EXPECT_EQ(m->cols, 0) << text;
        EXPECT_EQ(m->cellSize, 8.0f);
        EXPECT_EQ(m->trafficFadeDistance, 40.0f);
        EXPECT_FALSE(m->hasTrafficTown);
        EXPECT_FALSE(m->heightField.has_value());
        EXPECT_TRUE(m->ride.empty());
        EXPECT_TRUE(m->problem.empty());
    }
}

TEST(MapParse, WalkAndRideMasks) {
    // Walk rows read '.' as 1 and anything else as 0. The short second row leaves its last cell 0,
    // and the third row, past rows, is dropped. The expected ride mask holds 1 only where its row
    // has '.' and the walk cell is blocked, and the boolean u0 reads as 1.
    auto m = mapFrom(R"({"grid":{"cols":3,"rows":2,"u0":true,"walk":[".#.","..","...."],
                          "ride":["...","..."]}})");
    EXPECT_EQ(m->walk.cells, (std::vector<uint8_t>{1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(m->ride, (std::vector<uint8_t>{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(m->u0, 1.0f);
    EXPECT_EQ(m->walk.w, 3);
    EXPECT_EQ(m->walk.h, 2);
    EXPECT_TRUE(mapFrom(R"({"grid":{"cols":1,"rows":1,"ride":null}})")->ride.empty());
}

TEST(MapParse, RecordsAndIndexes) {
    // Index keys are col + row * cols, so with 4 columns the shared door cell (1,1) is key 5 and
    // the seat at (3,0) is key 3. A bare number where a cell belongs reads as (0,0), and a
    // three-number zone box leaves v1 at 0.
    auto m = mapFrom(R"({"grid":{"cols":4,"rows":4},
        "doors":[{"id":"a","cells":[[1,1]]},{"id":"b","to":"shop","cells":[[1,1],[2,2]]}],
        "interact":[{"id":"p","cells":[[2,1],5]}],
        "seats":[{"cell":[3,0],"dir":"dl","at":[28.5,4],"kind":"swing"}],
        "zones":{"walk":[[0,0,8,8]],"walk":[[8,8,16,16]],"a":[[1,2,3]]},
        "npcs":[{"id":"baker","dir":"ul","cell":[2,3],"zone":"walk"}],
        "props":[{"src":[1,2,3,4],"at":[5,6],"fp":[1,2,3,4.5],"z":2,"xray":1,"name":"tree"},{}]})");
    ASSERT_EQ(m->doors.size(), 2u);
    EXPECT_EQ(m->doorIndex.at(1 + 1 * 4), 1);  // the later door wins a shared cell
    EXPECT_EQ(m->doorIndex.at(2 + 2 * 4), 1);
    ASSERT_EQ(m->spots.size(), 1u);
    EXPECT_EQ(m->spots[0].cells, (std::vector<world::Cell>{{2, 1}, {0, 0}}));
    ASSERT_EQ(m->seats.size(), 1u);
    EXPECT_EQ(m->seats[0].at[0], 28.5f);
    EXPECT_EQ(m->seatIndex.at(3), 0);
    EXPECT_EQ(m->zones.at("walk").size(), 2u);  // a repeated name adds to one list
    EXPECT_EQ(m->zones.at("a")[0].v1, 0.0f);
    EXPECT_EQ(m->npcs[0].row, 3);
    ASSERT_EQ(m->props.size(), 2u);
    EXPECT_TRUE(m->props[0].xray);
    EXPECT_EQ(m->props[0].fp[3], 4.5f);
    EXPECT_EQ(m->props[1].index, 1);
    EXPECT_EQ(m->props[1].alpha, 1.0f);
}

TEST(MapParse, TrafficAndHeight) {
    // Each loop runs corner to corner and back to its first corner, so two corners 10 apart give a
    // +u leg and a -u leg of 10 each, 20 in all. A lone corner gives one leg of length 0 facing
    // -v, and a car kind that is not a string reads as empty.
    auto m = mapFrom(R"({"traffic":{"town":null,"kinds":["van",3],"bays":[[1,2,"+u"]],
        "loops":[{"corners":[[0,0],[10,0]]},{"corners":[[5,5]],"cars":2}]},
        "height":{"cols":2,"rows":2,"z":[0,0,0,0]}})");
    EXPECT_FALSE(m->hasTrafficTown);
    EXPECT_EQ(m->trafficFadeDistance, 40.0f);
    EXPECT_EQ(m->carKinds, (std::vector<std::string>{"van", ""}));
    EXPECT_EQ(m->bays[0].facing, "+u");
    ASSERT_EQ(m->loops.size(), 2u);
    const world::Loop& line = m->loops[0];
    ASSERT_EQ(line.segments.size(), 2u);
    EXPECT_EQ(line.segments[0].dir, "+u");
    EXPECT_EQ(line.segments[1].dir, "-u");
    EXPECT_EQ(line.segments[1].length, 10);
    EXPECT_EQ(line.length, 20);
    ASSERT_EQ(m->loops[1].segments.size(), 1u);
    EXPECT_EQ(m->loops[1].segments[0].dir, "-v");
    EXPECT_EQ(m->loops[1].length, 0);
    ASSERT_TRUE(m->heightField);
    EXPECT_EQ(m->heightField->step, 8.0f);
    EXPECT_EQ(m->heightField->top, 0.0f);
    EXPECT_TRUE(m->problem.empty());
}

// Sizes come from the server: out-of-range ones mark the document as broken without
// allocating for them, and the loader then refuses it.
TEST(MapParse, HostileSizesAreProblems) {
    const char* cases[] = {
        R"({"grid":{"cols":-3,"rows":2}})",
        R"({"grid":{"cols":2,"rows":-1}})",
        R"({"grid":{"cols":2000000000,"rows":2000000000}})",
        R"({"grid":{"cols":2,"rows":2,"cell":0}})",
        R"({"grid":{"cols":2,"rows":2},"height":{"cols":3,"rows":3,"z":[1,2,3]}})",
        R"({"grid":{"cols":2,"rows":2},"height":{"cols":-3,"rows":3}})",
        R"({"grid":{"cols":2,"rows":2},"height":{"cols":1,"rows":1,"z":[0],"step":0}})",
        R"({"grid":{"cols":2,"rows":2},"height":{"cols":1,"rows":1,"z":[0],"top":1e30}})",
        R"({"grid":{"cols":2,"rows":2},"traffic":{"loops":[{"corners":[[0,0]],"cars":1e12}]}})",
    };
    for (const char* text : cases) {
        auto m = mapFrom(text);
        EXPECT_FALSE(m->problem.empty()) << text;
        // A 2 by 2 grid has 4 cells, so no rejected size may leave more walk cells than that.
        EXPECT_LE(m->walk.cells.size(), 4u) << text;
        EXPECT_EQ(m->screenToCell(10, 10).col, m->screenToCell(10, 10).col);  // no hang, no crash
        // Comparing a call with itself also fails on NaN, so heightAt must return a number after
        // any rejected field.
        EXPECT_EQ(world::Map::heightAt(m.get(), 4, 4), world::Map::heightAt(m.get(), 4, 4));
    }
}

TEST(MapHelpers, ToScreenAndReplaceAll) {
    auto m = mapFrom(R"({"origin":[100,50]})");
    // The cases fit x = 100 + 2(u - v) and y = 50 + (u + v) - 2h: ten along u moves right 20 and
    // down 10, ten along v moves left 20 and down 10, and height 5 lifts the point 10.
    struct Case { float u, v, h, x, y; } cases[] = {
        {10, 0, 0, 120, 60}, {0, 10, 0, 80, 60}, {0, 0, 5, 100, 40}};
    for (const Case& c : cases) {
        EXPECT_EQ(world::toScreen(m.get(), c.u, c.v, c.h), std::make_pair(c.x, c.y));
    }
    EXPECT_EQ(world::replaceAll("town-{r}-{c}.png", "{c}", "1"), "town-{r}-1.png");
    EXPECT_EQ(world::replaceAll("{c}{c}", "{c}", "12"), "1212");
    EXPECT_EQ(world::replaceAll("aaa", "a", "aa"), "aaaaaa");  // inserted text is not searched
}
