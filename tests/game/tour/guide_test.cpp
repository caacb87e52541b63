// The guide, the guests, the cells the tour reads from the map, its fill values and reports.
#include "game/tour/tour_fixture.h"

namespace {

using namespace game::tutorial;
using tourtest::Tour;
using world::Cell;
using game::state;

using Guide = Tour;

// Each coordinate is truncated toward zero, so 12.9 becomes 12 and -3.7 becomes -3. A missing or
// non-numeric element becomes 0, and a value that is not an array becomes (0,0). Out-of-range
// doubles clamp to the int32 limits, and shifted() stays at those limits instead of wrapping.
TEST_F(Guide, CellFromTruncatesAndFallsBackToZero) {
    struct Case { const char* json; Cell cell; };
    const Case cases[] = {{"[12.9, -3.7]", {12, -3}}, {"[5]", {5, 0}}, {"\"5,6\"", {0, 0}},
                          {"null", {0, 0}}, {"[\"a\", 4]", {0, 4}}, {"[1e300, -1e300]", {INT32_MAX, INT32_MIN}}};
    for (const Case& c : cases) EXPECT_EQ(cellFrom(json::parse(c.json)), c.cell) << c.json;
    EXPECT_EQ(shifted({INT32_MAX, INT32_MIN}, 2, -1), (Cell{INT32_MAX, INT32_MIN}));
}

// guidePoint reads the map's "didev" points, and an unknown name gives (0,0). doorCell gives the
// first cell of the door, or the citizen's cell when there is no such door. freeCellNear(11,11)
// moves off the wall to (11,10), and a target far off the grid gives back the fallback cell. Once
// the map is removed, every lookup falls back to these same defaults.
TEST_F(Guide, MapLookUpsFallBackToDefinedCells) {
    EXPECT_EQ(guidePoint("start"), (Cell{6, 6}));
    EXPECT_EQ(guidePoint("missing"), (Cell{0, 0}));
    EXPECT_EQ(doorCell("shop"), (Cell{5, 11}));
    me().setCell({4, 7});
    EXPECT_EQ(doorCell("bank"), (Cell{4, 7})) << "no such door: the citizen's position";
    EXPECT_TRUE(doorCells("bank").empty());
    EXPECT_EQ(spotCells("desk").size(), 3u);
    EXPECT_EQ(freeCellNear(11, 11, {1, 1}), (Cell{11, 10}));
    EXPECT_EQ(freeCellNear(500, 500, {1, 1}), (Cell{1, 1}));
    EXPECT_EQ(freeCellNear(INT32_MAX, INT32_MIN, {1, 1}), (Cell{1, 1})) << "far off: no overflow";
    EXPECT_EQ(besideDoor(), (Cell{5, 8}));
    state.map.reset();
    EXPECT_EQ(guidePoint("start"), (Cell{0, 0}));
    EXPECT_EQ(doorCell("shop"), (Cell{4, 7}));
    EXPECT_TRUE(spotCells("desk").empty());
}

// A second spawnGuide reuses the one guide: it moves the guide to the new cell and drops the walk
// it was on.
TEST_F(Guide, TheGuideIsOneSeeThroughFigureMovedAtOnce) {
    spawnGuide({2, 2}, "dl");
    ASSERT_TRUE(state.guide);
    EXPECT_EQ(state.guide->id, -1);
    EXPECT_TRUE(state.guide->seeThrough);
    EXPECT_EQ(state.guide->npcId, "didev");
    EXPECT_EQ(state.guide->name, "Didev");
    EXPECT_EQ(state.guide->homeFacing, "dl");
    state.guide->setPath({{2, 2}, {3, 2}, {4, 2}}, 0, 0, 200);
    spawnGuide({7, 7}, "ur");
    EXPECT_EQ(state.guide->cell, (Cell{7, 7}));
    EXPECT_TRUE(state.guide->path.empty()) << "the walk ends";
}

// Guest ids count down from -200 in the order the guests were added. The unknown key "nobody" adds
// nobody and uses up no id, so the ids are -200, -201 and -202. findGuest and turnGuest act on the
// first match only, while dropGuest removes both "xu" entries.
TEST_F(Guide, GuestsAreNumberedFoundTurnedAndDroppedByTheirKey) {
    addGuest("xu", {1, 1}, "dl");
    addGuest("nobody", {1, 1}, "dl");  // not a known townsperson: nothing
    addGuest("lucian", {2, 1}, "dl");
    addGuest("xu", {3, 1}, "dr");
    ASSERT_EQ(state.extras.size(), 3u);
    std::vector<int32_t> ids;
    for (const world::Person& p : state.extras) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{-200, -201, -202}));
    EXPECT_EQ(findGuest("xu")->cell, (Cell{1, 1})) << "the first one";
    EXPECT_EQ(findGuest("xu")->name, "N-xu");
    turnGuest("xu", "ur");
    EXPECT_EQ(findGuest("xu")->facing, "ur");
    EXPECT_EQ(findGuest("xu")->homeFacing, "ur");
    EXPECT_EQ(state.extras.back().facing, "dr") << "only the first turns";
    dropGuest("xu");
    ASSERT_EQ(state.extras.size(), 1u);
    EXPECT_EQ(state.extras.front().npcId, "lucian");
}

// "box" comes from state.box (1057) and "name" comes from state.name. reportShopped sends only
// while the stage is "store", and the messages are caught in the fixture's sent list.
TEST_F(Guide, FillValuesAndReports) {
    const game::TextMap values = fillValues();
    EXPECT_EQ(values.at("apt"), "257");
    EXPECT_EQ(values.at("box"), "1057");
    EXPECT_EQ(values.at("name"), "Ann");
    EXPECT_EQ(filledTexts("tutorial.post.greet"),
              (std::vector<std::string>{"hi Ann", "box 1057", "third 1057"}));

    state.tourStage = "walk";
    reportShopped();
    EXPECT_TRUE(sent.empty()) << "only in stage \"store\"";
    state.tourStage = "store";
    reportShopped();
    reportSigned();
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"tutorial","step":"shopped"})",
                                              R"({"t":"tutorial","step":"signed"})"}));
}

}  // namespace
