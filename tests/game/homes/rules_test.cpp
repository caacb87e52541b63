// Furniture catalogue look-ups and placement rules: fits with every message, the shop test,
// customer cells, seats, lights and display points, footprints and the walk mask.
#include <gtest/gtest.h>

#include "game/homes/decor.h"

namespace decor = game::decor;
using game::homes::Room;

namespace {

// The test catalogue covers each rule the tests exercise: "table" appears twice for the
// first-match rule, "numbered" has a numeric finish, the four wood finishes have paint 3, none, 0
// and null, and "huge" is 300 cells wide.
const char* kCatalogue = R"({
  "furniture": [
    {"id": "table", "name": "Table", "size": [2, 1], "rots": 4},
    {"id": "table", "name": "Second table"},
    {"id": "rug", "kind": "rug", "size": [2, 2], "rots": 2},
    {"id": "clock", "kind": "wall", "size": [3, 1], "rots": 2, "light": [8, 0, 20]},
    {"id": "frame", "kind": "wall", "size": [1, 1], "rots": 2,
     "displays": [[4, 2, 10]]},
    {"id": "counter", "size": [1, 1], "rots": 4, "serves": [[0, 0]]},
    {"id": "long", "size": [1, 2], "rots": 4, "serves": [[0, 0]]},
    {"id": "plant", "size": [1, 1], "rots": 1},
    {"id": "sofa", "size": [2, 1], "rots": 4, "use": "sit",
     "seats": [{"cell": [0, 0], "at": [4, 6]}, {"cell": [1, 0], "at": [12, 6]}],
     "light": [8, 4, 12], "displays": [[2, 3, 5]]},
    {"id": "numbered", "finish": 7},
    {"id": "chest", "finish": "wood", "recipe": {"wood": 4, "cloth": 2}},
    {"id": "huge", "size": [300, 1], "rots": 1}
  ],
  "materials": [{"id": "wood", "name": "Wood", "price": 5}],
  "finishes": {"wood": [{"id": "oak", "paint": 3}, {"id": "bare"}, {"id": "white", "paint": 0},
                        {"id": "none", "paint": null}]},
  "layouts": [{"id": "studio", "view": "park"}, {"id": "loft"}]
})";

// The room is 10 by 8 with every floor cell set to 1; door cells are stored as col + row * width,
// so 73 is the doorway at (3, 7).
struct Rules : ::testing::Test {
    Room room;
    void SetUp() override {
        ASSERT_TRUE(decor::setCatalogue(kCatalogue));
        room.width = 10, room.height = 8;
        room.floor.assign(80, 1);
        room.doors = {3 + 7 * 10};  // a doorway at (3, 7)
        // The back wall is 64 units long with one opening from 16 to 24. At 8 units per cell, as
        // wallSpan shows, a 1-wide frame at column 2 covers 16..24 and hits it, while one at
        // column 3 covers 24..32 and only touches it.
        room.back = {64, {{16, 24}}};
        // The end wall is 48 units with no openings; a clock turned onto it at row 4 spans 32..56,
        // past its end.
        room.end = {48, {}};
    }
    // Returns the first catalogue entry with this id; every id the tests pass here is in
    // kCatalogue.
    const json::Value& entry(const char* id) { return *decor::findFurniture(id); }
};

}  // namespace

// Paint joins the recipe whenever the finish's paint is a number, 0 included, and is left out when
// missing or null. A layout without a view, or an unknown layout, falls back to "street". Rug and
// wall kinds do not block walking.
TEST_F(Rules, LookUpsTakeTheFirstMatchAndRecipesAddPaint) {
    EXPECT_EQ(entry("table").get("name").str(), "Table");
    // Lookup matches the whole id, so a prefix finds nothing.
    EXPECT_EQ(decor::findFurniture("tab"), nullptr);
    EXPECT_EQ(decor::findMaterial("wood")->get("price").asInt(), 5);
    EXPECT_TRUE(decor::finishesOf(entry("numbered")).empty());
    EXPECT_EQ(decor::findFinish(entry("numbered"), "oak"), nullptr);
    using Needs = std::map<std::string, int32_t>;
    EXPECT_EQ(decor::recipeText(entry("chest"), "oak"), (Needs{{"cloth", 2}, {"paint", 3}, {"wood", 4}}));
    EXPECT_EQ(decor::recipeText(entry("chest"), "bare"), (Needs{{"cloth", 2}, {"wood", 4}}));
    EXPECT_EQ(decor::recipeText(entry("chest"), "white"), (Needs{{"cloth", 2}, {"paint", 0}, {"wood", 4}}));
    EXPECT_EQ(decor::recipeText(entry("chest"), "none"), (Needs{{"cloth", 2}, {"wood", 4}}));
    EXPECT_EQ(decor::defaultView("studio"), "park");
    EXPECT_EQ(decor::defaultView("loft"), "street");
    EXPECT_EQ(decor::defaultView("nowhere"), "street");
    EXPECT_TRUE(decor::blocksWalking(entry("table")));
    EXPECT_FALSE(decor::blocksWalking(entry("rug")));
    EXPECT_FALSE(decor::blocksWalking(entry("clock")));
    // A catalogue with an empty furniture list is rejected, and the earlier catalogue is gone
    // afterwards too.
    EXPECT_FALSE(decor::setCatalogue("{\"furniture\":[]}"));
    EXPECT_EQ(decor::findFurniture("table"), nullptr);
}

// Furniture is found through an index made when the catalogue arrives: among 100,001 entries
// the first of an id still wins, an id that is no string is the empty id, and a new catalogue
// replaces the index.
TEST_F(Rules, FurnitureIsFoundByIdAmongManyEntries) {
    std::string list;
    for (int i = 0; i < 100000; ++i) list += R"({"id": "piece-)" + std::to_string(i) + R"("},)";
    ASSERT_TRUE(decor::setCatalogue(R"({"furniture": [)" + list +
                                    R"({"id": 5, "name": "numbered"}, {"id": "piece-7", "name": "again"}, {"id": ""}]})"));
    // Lookups return pointers into the stored catalogue itself, so identity with the entry at a
    // given index can be checked.
    EXPECT_EQ(decor::findFurniture("piece-99999"), &decor::catalogue().get("furniture").at(99999));
    EXPECT_EQ(decor::findFurniture("piece-7"), &decor::catalogue().get("furniture").at(7));
    EXPECT_EQ(decor::findFurniture("")->get("name").str(), "numbered");
    EXPECT_EQ(decor::findFurniture("piece-100000"), nullptr);
    ASSERT_TRUE(decor::setCatalogue(kCatalogue));
    // A new catalogue rebuilds the index, so old ids vanish; sofa is the ninth entry, at index 8.
    EXPECT_EQ(decor::findFurniture("piece-1"), nullptr);
    EXPECT_EQ(decor::findFurniture("sofa"), &decor::catalogue().get("furniture").at(8));
}

// fits returns an empty verdict when the piece fits and a message otherwise. The moving argument
// names a placed piece whose own place is ignored, and a placed piece with an unknown item,
// "mystery", is skipped.
TEST_F(Rules, FitsWithEveryMessage) {
    const std::vector<decor::Piece> placed = {
        {1, "table", 4, 2, 0}, {2, "rug", 0, 0, 0}, {3, "clock", 0, 0, 0}, {4, "mystery", 6, 6, 0}};
    struct Case {
        const char* what;
        const char* item;
        int x, y, rot, moving;
        const char* message;  // null: fits
    };
    const Case cases[] = {
        {"rot beyond rots", "rug", 3, 3, 2, 0, "That doesn't fit there."},
        {"negative rot", "table", 3, 3, -1, 0, "That doesn't fit there."},
        {"no rots: only 0", "plant", 3, 3, 1, 0, "That doesn't fit there."},
        {"off the floor", "table", 9, 3, 0, 0, "That doesn't fit there."},
        {"doorway", "plant", 3, 7, 0, 0, "Keep the doorway clear."},
        {"doorway before off-floor", "table", 9, 5, 0, 0, "Keep the doorway clear."},
        {"on another table", "plant", 5, 2, 0, 0, "Something's already there."},
        {"table on the rug", "table", 0, 1, 0, 0, nullptr},
        {"rug under a table", "rug", 4, 1, 0, 0, nullptr},
        {"rugs overlap", "rug", 1, 1, 0, 0, "Rugs can't overlap."},
        {"rug in a doorway", "rug", 2, 6, 0, 0, "Keep the doorway clear."},
        {"moving onto its old place", "table", 4, 2, 0, 1, nullptr},
        {"unknown pieces are ignored", "plant", 6, 6, 0, 0, nullptr},
        {"wall past the end", "clock", 5, 0, 0, 0, "That doesn't fit on the wall there."},
        {"wall ending before 62", "clock", 4, 0, 0, 3, nullptr},
        {"moved clock over the window", "clock", 1, 0, 0, 3, "There's a window or a door in the way."},
        {"wall touching the window", "frame", 3, 0, 0, 0, nullptr},
        {"wall over the window", "frame", 2, 0, 0, 0, "There's a window or a door in the way."},
        {"wall hangs on a wall piece", "frame", 1, 0, 0, 0, "Something already hangs there."},
        {"other wall: no clash", "frame", 0, 1, 1, 0, nullptr},
        {"end wall past its end", "clock", 0, 4, 1, 0, "That doesn't fit on the wall there."},
        {"oversized never fits", "huge", 0, 0, 0, 0, "That doesn't fit there."},
    };
    // Column 9 is the room's last, so a 2-wide table at (9, 5) both covers this doorway and runs
    // off the floor, and the doorway message is checked first.
    room.doors.insert(9 + 5 * 10);  // a doorway on the last column: a table there is half off the floor
    for (const Case& c : cases) {
        const decor::Verdict v = decor::fits(room, placed, entry(c.item), c.x, c.y, c.rot, c.moving);
        // value_or("fits") makes an unexpected fit readable in the failure output.
        if (c.message) EXPECT_EQ(v.value_or("fits"), c.message) << c.what;
        else EXPECT_FALSE(v) << c.what << ": " << *v;
    }
}

// The counter serves the cell in front of it, which turns with it: from (4, 4), rot 0 to 3 give
// (4, 5), (5, 4), (4, 3) and (3, 4).
TEST_F(Rules, CountersServeTheCellInFrontAndShopsKeepItClear) {
    const std::pair<int, int> served[] = {{4, 5}, {5, 4}, {4, 3}, {3, 4}};
    for (int rot = 0; rot < 4; ++rot) {
        const auto cells = decor::servedCells(entry("counter"), 4, 4, rot);
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0], (world::Cell{served[rot].first, served[rot].second})) << rot;
    }
    const std::vector<decor::Piece> shop = {{1, "counter", 2, 2, 0}, {2, "table", 6, 4, 0}};
    // A plant on the counter's customer cell (2, 3).
    EXPECT_EQ(decor::fitsInShop(room, shop, entry("plant"), 2, 3, 0, 0).value_or(""), "Keep the doorway clear.");
    // A counter whose customer cell is under the table, or under itself when moved there.
    EXPECT_EQ(decor::fitsInShop(room, shop, entry("counter"), 6, 3, 0, 0).value_or(""),
              "Customers need room in front of the counter.");
    EXPECT_EQ(decor::fitsInShop(room, shop, entry("counter"), 0, 7, 0, 0).value_or(""),
              "Customers need room in front of the counter.");  // its customers would stand off the room
    // Turned to rot 1 in place while moving itself, the counter serves (3, 2), which is free.
    EXPECT_FALSE(decor::fitsInShop(room, shop, entry("counter"), 2, 2, 1, 1));  // turning it in place
    EXPECT_FALSE(decor::counterRoom(room, shop, entry("plant"), 2, 3, 0, 0));   // no counter, no rule
    // A counter two cells deep serving its first cell: the cell in front is its own second one.
    const auto deep = decor::servedCells(entry("long"), 4, 2, 0);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0], (world::Cell{4, 3}));
    EXPECT_EQ(decor::counterRoom(room, {}, entry("long"), 4, 2, 0, 0).value_or(""),
              "Customers need room in front of the counter.");
}

// A turned table runs down the rows. Wall spans use 8 units per cell along the wall: a 3-wide
// clock at column 5 gives 40..64, and one turned at row 2 gives 16..40. A piece wider than the
// room has no footprint.
TEST_F(Rules, GeometrySeatsLightsAndDisplays) {
    EXPECT_EQ(decor::footprint(entry("table"), 2, 3, 1),
              (std::vector<world::Cell>{{2, 3}, {2, 4}}));
    EXPECT_EQ(decor::wallSpan(entry("clock"), 5, 0, 0), (std::pair<int32_t, int32_t>{40, 64}));
    EXPECT_EQ(decor::wallSpan(entry("clock"), 0, 2, 1), (std::pair<int32_t, int32_t>{16, 40}));
    EXPECT_TRUE(decor::footprint(entry("huge"), 0, 0, 0).empty());
    // Cells at the int limit saturate instead of wrapping.
    EXPECT_EQ(decor::footprint(entry("table"), INT32_MAX, 0, 0)[1].col, INT32_MAX);

    // The sofa turned: seats keep their order, face the sofa's way and step out in front.
    const auto seats = decor::seatsOf(entry("sofa"), 2, 3, 1, 100, 50);
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_EQ(seats[0].facing, "dr");
    EXPECT_EQ(seats[0].use, "sit");
    EXPECT_EQ(seats[0].col, 2); EXPECT_EQ(seats[0].row, 4);  // rotated (4, 4) -> (4, 12)
    EXPECT_EQ(seats[0].approachCol, 3); EXPECT_EQ(seats[0].approachRow, 4);
    EXPECT_FLOAT_EQ(seats[0].u, 116 + 6); EXPECT_FLOAT_EQ(seats[0].v, 74 + 16 - 4);

    struct LightCase {
        const char* item;
        int rot;
        float u, v, h;
    };
    // A back-wall light ignores the row: the clock at row 2 still gets v 50 + 1. The floor sofa's
    // v is 8 per row plus its offset 4, and each height is the light's third number.
    const LightCase lights[] = {{"clock", 0, 8 * 5 + 100 + 8, 50 + 1, 20},
                                {"clock", 1, 100 + 1, 8 * (2 + 3) + 50 - 8, 20},
                                {"sofa", 0, 8 * 5 + 100 + 8, 8 * 2 + 50 + 4, 12}};
    for (const LightCase& c : lights) {
        const decor::Light l = decor::lightOf(entry(c.item), 5, 2, c.rot, 100, 50);
        EXPECT_TRUE(l.present);
        EXPECT_FLOAT_EQ(l.u, c.u) << c.item << c.rot;
        EXPECT_FLOAT_EQ(l.v, c.v) << c.item << c.rot;
        EXPECT_FLOAT_EQ(l.height, c.h);
    }
    EXPECT_FALSE(decor::lightOf(entry("table"), 0, 0, 0, 0, 0).present);

    // Display u and v follow the light rules, and z is the display's third number, 10 for the
    // frame.
    const auto back = decor::displaysOf(entry("frame"), 5, 0, 0, 100, 50);
    const auto end = decor::displaysOf(entry("frame"), 0, 2, 1, 100, 50);
    EXPECT_FLOAT_EQ(back[0].u, 40 + 100 + 4); EXPECT_FLOAT_EQ(back[0].v, 50 + 2);
    EXPECT_FLOAT_EQ(end[0].u, 100 + 2); EXPECT_FLOAT_EQ(end[0].v, 8 * 3 + 50 - 4);
    EXPECT_FLOAT_EQ(end[0].z, 10);
    // allDisplays sorts by ascending piece id, so frame id 2 comes before sofa id 9 although it is
    // listed second.
    const auto all = decor::allDisplays({{9, "sofa", 0, 0, 0}, {2, "frame", 1, 0, 0}}, 0, 0);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FLOAT_EQ(all[0].z, 10);  // ascending id: the frame first

    // Tables block their cells while the rug and the wall clock do not; the table at (9, 7) runs
    // past the grid, and only its cell inside the grid is marked.
    const world::Grid mask = decor::walkMask(room, {{1, "table", 4, 2, 0}, {2, "rug", 0, 0, 0},
                                                    {3, "clock", 0, 0, 0}, {4, "table", 9, 7, 0}});
    EXPECT_FALSE(mask.walkable(4, 2));
    EXPECT_FALSE(mask.walkable(5, 2));
    EXPECT_TRUE(mask.walkable(0, 0));   // under the rug
    EXPECT_FALSE(mask.walkable(9, 7));  // the part inside the grid
}
