// Walking and place arrival: where a tap walks, what the arrival on a spot opens, and what a tap
// on each townsperson does, on a small fixture place.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/arcade/run.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/pointer.h"
#include "game/town/walk.h"
#include "interface/pages.h"
#include "interface/panels.h"
#include "network/net.h"
#include "world/person.h"

namespace {

using game::state;
using world::Cell;

// 10 x 6 cells of 8 units. Column 7 is a wall from top to bottom; the door "loop" (its cells
// on the left of the wall) leads back into the same map and spawns on the right.
const char* kPlace = R"({
  "name": "fixture", "kind": "town",
  "grid": {"cols": 10, "rows": 6, "cell": 8, "walk": [
    ".......#..", ".......#..", ".......#..", ".......#..", ".......#..", ".......#.."]},
  "interact": [{"id": "desk", "cells": [[1, 1]]}, {"id": "cab-eel", "cells": [[2, 1]]},
               {"id": "skee-1", "cells": [[3, 1]]}, {"id": "counter", "cells": [[4, 1], [6, 5]]},
               {"id": "boxes", "cells": [[5, 1]]}, {"id": "lamp", "cells": [[6, 1]]},
               {"id": "shop", "cells": [[1, 4]]}, {"id": "rules", "cells": [[2, 4]]},
               {"id": "prizes", "cells": [[3, 4]]}],
  "seats": [{"cell": [4, 3], "dir": "dl", "at": [36, 28]}],
  "doors": [{"id": "loop", "to": "fixture", "spawn": "east", "cells": [[6, 0], [6, 2]]}],
  "spawns": {"east": [8, 3]}
})";

// The citizen (id 7) stands at (0, 0) on the fixture with the tour done, the clock at 0, and no
// walk, sit, jail, panel or talk left over. The texts give the jail officer's line and the pickUp
// toast.
struct Walk : ::testing::Test {
    std::vector<std::string> sent;

    void SetUp() override {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kPlace));
        map->name = "fixture";
        state.map = map;
        state.people.clear();
        state.npcs.clear();
        state.myId = 7;
        world::Person me;
        me.id = 7;
        me.map = map.get();
        me.cell = {0, 0};
        state.people[7] = me;
        state.tourStage = "done";
        state.now = 0;  // townsfolk without an order pick their lines by the clock
        state.pendingSit.reset();
        state.myWalk.reset();
        state.jail.reset();
        state.panel = game::panelNone;
        game::resetTalk();
        game::townSentCapture = &sent;
        // {name} in the officer's line is filled from state.name, set to Ann below.
        data::gameDoc = json::parse(R"({"police":{"pike":["Sit tight, {name}."]},"mail":{"pickUp":"pickUp"}})");
        state.toasts.clear();
        state.name = "Ann";
    }
    void TearDown() override {
        game::townSentCapture = nullptr;
        state.map.reset();
        state.people.clear();
        state.npcs.clear();
        state.myId = 0;
        // The tour stage goes back to "create", the value the other tests expect at rest.
        state.tourStage = "create";
    }
    world::Person& me() { return state.people.at(7); }
    void onMap(const std::string& name) { state.map->name = name; }
    // Townsfolk get distinct ids from -100 downward by count, so they never clash with the
    // citizen's positive id.
    world::Person& npc(const std::string& key, Cell at) {
        world::Person p;
        p.id = -100 - static_cast<int32_t>(state.npcs.size());
        p.npc = true;
        p.npcId = key;
        p.name = key;
        p.cell = at;
        p.map = state.map.get();
        state.npcs.push_back(p);
        return state.npcs.back();
    }
    // Where an arrival went: the sheet or the toast it opened.
    std::string routed() {
        if (game::isPageOpen() && !game::arcade::cabinet().game.empty())
            return "arcade::open " + game::arcade::cabinet().game;
        if (game::isSheetOpen("shop")) {  // the tour's shop reports "shopped" when it closes
            sent.clear();
            game::closeSheet();
            return sent.empty() ? "openShop" : "openShop tour";
        }
        // During the tour the rules sheet cannot be escaped, which separates the two labels.
        if (game::isSheetOpen("rules")) return game::sheetEscapable() ? "openRules" : "openRules tour";
        if (game::isSheetOpen("counter")) return "counter";
        if (game::isSheetOpen("library")) return "library::open";
        if (game::isSheetOpen("arcade-prizes")) return "arcade::benny";
        if (game::isSheetOpen("npc:ken")) return "ken's menu";
        if (game::isSheetOpen("npc:dottie")) return "dottie's menu";
        if (game::isSheetOpen("chamberWait")) return "business::chamber";  // whitaker is away
        return state.toasts.empty() ? "" : "toast " + state.toasts.back().text;
    }
};

TEST_F(Walk, FacingGoesToTheLongerAxisAndTiesToTheColumn) {
    struct Case { Cell to; const char* facing; };
    // A larger column change faces dr (positive) or ul (negative), and a larger row change faces
    // dl or ur. Equal changes, and no change at all, take the column's direction.
    const Case cases[] = {{{3, 0}, "dr"}, {{-3, 1}, "ul"}, {{1, 4}, "dl"},
                          {{0, -2}, "ur"}, {{2, 2}, "dr"}, {{-2, -2}, "ul"}, {{0, 0}, "dr"}};
    for (const Case& c : cases) EXPECT_EQ(game::facing({0, 0}, c.to), c.facing) << c.to.col << "," << c.to.row;
}

TEST_F(Walk, AWalkStartsAtOnceAndTellsTheServer) {
    // A tap sends the move at once, with the goal cell only. The path runs from the citizen's cell
    // to the goal.
    game::walkTo({3, 2}, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"move","c":[3,2]})");
    ASSERT_TRUE(state.myWalk);
    EXPECT_EQ(state.myWalk->path.front(), (Cell{0, 0}));
    EXPECT_EQ(state.myWalk->path.back(), (Cell{3, 2}));
    EXPECT_EQ(me().path, state.myWalk->path);
    // Walking speed is 4.5 cells a second, 222.2 ms a cell. The tap marker stays on the goal for
    // 700 ms.
    EXPECT_NEAR(me().msPerCell, 1000 / 4.5, 1e-9);
    EXPECT_TRUE(state.renderer.tapMarker.on);
    EXPECT_EQ(state.renderer.tapMarker.col, 3);
    EXPECT_DOUBLE_EQ(state.renderer.tapMarker.until, state.now + 700);
}

TEST_F(Walk, TappingWhileWalkingJoinsAtTheCellBeingEntered) {
    const double t = net::serverNow();
    // The path started 300 ms ago at 200 ms a cell, so the figure is halfway from cell 1 into cell
    // 2.
    me().setPath({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, t - 300, t, 200);  // stepping into cell 2
    game::walkTo({2, 4}, false);
    ASSERT_TRUE(state.myWalk);
    EXPECT_EQ(state.myWalk->path.front(), (Cell{2, 0}));
    // The new walk begins at (2, 0) when the figure reaches it: t0 - 300 + 2 × 200 = t + 100.
    EXPECT_NEAR(state.myWalk->t0, t - 300 + 2 * 200, 1e-6) << "starts when the figure gets there";
}

TEST_F(Walk, TappingTheOwnCellArrivesWithoutAMove) {
    me().cell = {5, 1};  // the "boxes" spot
    // No path and no message: the arrival router runs straight away, and on the fixture the boxes
    // spot gives the pickUp toast.
    game::walkTo({5, 1}, false);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(me().path.empty());
    EXPECT_EQ(routed(), "toast pickUp");
}

TEST_F(Walk, AGoalCutOffWalksToTheNearestCellOfADoorBackIntoTheMap) {
    me().cell = {5, 4};
    // The wall cuts (9, 3) off. The loop door leads back into the same map, so the walk goes to
    // its cell nearest the citizen, (6, 2), two rows from (5, 4) against four for (6, 0).
    game::walkTo({9, 3}, false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"t":"move","c":[6,2]})") << "the door cell nearer than (6, 0)";
    state.map->doors[0].to = "elsewhere";
    sent.clear();
    game::walkTo({9, 3}, false);
    EXPECT_TRUE(sent.empty()) << "no door round: nothing happens";
}

TEST_F(Walk, ASeatIsSatOnOnlyOnArrivalThereAndALaterWalkCancelsIt) {
    // Choosing a seat only records the pending sit. The sit is sent on arrival at that cell and
    // then cleared.
    game::walkTo({4, 3}, true);
    EXPECT_EQ(state.pendingSit, (Cell{4, 3}));
    sent.clear();
    game::arrive({4, 3});
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"t":"act","a":"sit"})"}));
    EXPECT_FALSE(state.pendingSit);

    game::walkTo({4, 3}, true);
    // A later walk without a seat drops the pending sit, so arriving at the seat afterwards sends
    // nothing.
    game::walkTo({1, 2}, false);
    EXPECT_FALSE(state.pendingSit);
    sent.clear();
    game::arrive({4, 3});
    EXPECT_TRUE(sent.empty());
}

TEST_F(Walk, TheArrivalWatchRunsTheRouterWhenTheWalkEnds) {
    const double t = net::serverNow();
    // The walk began 1000 ms ago and took 200 ms for its one step, so it is over and ends on (5,
    // 1).
    me().setPath({{4, 1}, {5, 1}}, t - 1000, t, 200);  // already over: ends on "boxes"
    game::watchArrival();
    EXPECT_EQ(routed(), "toast pickUp");
    state.toasts.clear();
    // The same finished walk is not routed again.
    game::watchArrival();
    EXPECT_EQ(routed(), "") << "once per walk";
}

TEST_F(Walk, ArrivalRoutesBySpotMapAndTourStage) {
    struct Case { const char* map; Cell cell; const char* stage; const char* call; };
    // The fixture's spots keep their cells while the map's name changes, so the same cell means a
    // different thing on each map. An empty label means the router stopped without opening
    // anything.
    const Case cases[] = {
        {"library", {1, 1}, "done", "library::open"},  // Ruth is not here: the shelf at once
        {"chamber", {1, 1}, "done", "business::chamber"},
        {"apartments", {1, 1}, "done", "dottie's menu"},
        {"apartments", {1, 1}, "bank", ""},  // the row matches; its condition ends the router
        {"post", {1, 1}, "done", "toast One moment\u2026"},  // the mail sheet is not loaded
        {"arcade", {2, 1}, "done", "arcade::open eel"},
        {"arcade", {3, 1}, "done", "arcade::open skee"},
        {"arcade", {3, 4}, "done", "arcade::benny"},
        {"hardware", {4, 1}, "done", "ken's menu"},
        {"hardware", {5, 1}, "done", "toast pickUp"},  // not a workbench: the spot rules go on
        {"post", {4, 1}, "done", "counter"},
        {"fixture", {1, 4}, "store", "openShop tour"},
        {"fixture", {1, 4}, "post", "openShop"},
        {"fixture", {1, 4}, "walk", ""},
        {"fixture", {2, 4}, "cityhall", "openRules tour"},
        {"fixture", {2, 4}, "done", "openRules"},
        {"fixture", {0, 5}, "done", ""},  // no spot
    };
    npc("mabel", {9, 5});  // the post office's clerk serves at its counter
    // The cab-eel and skee-1 spots open the games eel and skee, which must be in the arcade
    // catalogue.
    data::store("arcade", R"({"games":[{"id":"eel"},{"id":"skee"}]})");
    for (const Case& c : cases) {
        onMap(c.map);
        state.tourStage = c.stage;
        state.toasts.clear();
        // Any sheet or page from the last case is closed so routed() sees only this arrival.
        game::closeSheet();
        game::closePage();
        game::arrive(c.cell);
        EXPECT_EQ(routed(), c.call) << c.map << " " << c.cell.col << "," << c.cell.row << " " << c.stage;
    }
    game::closeSheet();
    game::closePage();
    data::store("arcade", "null");
}

TEST_F(Walk, ArrivalDuringTheTourStoreStageClearsTheGoal) {
    state.tourStage = "store";
    // Goal cells keep only walkable ones. (7, 1) is on the wall.
    game::walkableOnly({{1, 4}, {7, 1}});
    EXPECT_EQ(state.goalCells, (std::vector<Cell>{{1, 4}})) << "the wall cell is dropped";
    // Arriving at the shop in the store stage clears both the goal and its highlight.
    game::arrive({1, 4});
    EXPECT_TRUE(state.goalCells.empty());
    EXPECT_TRUE(state.renderer.highlightCells.empty());
}

TEST_F(Walk, AnOpenPanelOrTalkLeavesTheSpotAlone) {
    onMap("library");
    // Neither an open panel nor a talk lets the library spot open its shelf.
    game::openPanel(game::panelTicket, nullptr);
    game::arrive({1, 1});
    game::closeSheet();
    game::talk("Ruth", "", {}, {"Hello"}, nullptr, nullptr);
    game::arrive({1, 1});
    EXPECT_FALSE(game::isSheetOpen("library"));
}

TEST_F(Walk, TappingTownsfolkWalksToTheirSpotOrCallsTheirFeature) {
    struct Case { const char* key; const char* map; const char* stage; bool jailed; bool took; };
    const Case cases[] = {
        {"mabel", "post", "post", false, true},
        {"mabel", "post", "walk", false, false},
        {"tony", "bank", "jobs", false, false},
        {"tony", "bank", "bank", false, true},
        {"grady", "bank", "create", false, true},  // the officer talks (no lines here)
        {"gus", "market", "create", false, true},  // Gus talks (no lines here)
        {"coach", "park", "create", false, true},  // the coach talks (no lines here)
        {"johnny", "diner", "create", false, true},  // Johnny talks aboard (no lines here)
        {"johnny", "central", "create", false, false},
        {"pike", "jail", "done", false, false},
        {"pike", "jail", "done", true, true},
        {"stranger", "central", "done", false, false},
    };
    for (const Case& c : cases) {
        onMap(c.map);
        state.tourStage = c.stage;
        // A fresh talk and a single townsperson for each case. The jail is set only where a case
        // asks, since the officer's behaviour depends on it.
        state.jail = c.jailed ? std::optional<game::Jail>(game::Jail{}) : std::nullopt;
        state.npcs.clear();
        game::resetTalk();
        world::Person& p = npc(c.key, {3, 3});
        EXPECT_EQ(game::tapTownsperson(p), c.took) << c.key << " on " << c.map;
        // Only the jailed case with the officer should leave a talk running. The other talking
        // cases have no lines, so no talk starts.
        EXPECT_EQ(game::talking(), c.jailed) << "only the officer talks, to a jailed citizen";
        if (c.jailed) {
            EXPECT_EQ(game::talkState().lines.at(0), "Sit tight, Ann.");
        }
    }
}

TEST_F(Walk, ATownspersonWalksTheCitizenToTheNearestWalkableSpotCell) {
    // This townsperson's spot has cells (4, 1) and (6, 5). The walk goes to whichever walkable
    // cell is nearer the citizen at (0, 0), not nearer the townsperson.
    world::Person& rodod = npc("rodod", {6, 4});
    ASSERT_TRUE(game::tapTownsperson(rodod));
    ASSERT_TRUE(state.myWalk);
    EXPECT_EQ(state.myWalk->path.back(), (Cell{4, 1})) << "(4, 1) is nearer to the citizen than (6, 5)";
}

TEST_F(Walk, LinesOfTheRoomLayersAreSaidInTurn) {
    world::Person& p = npc("custom-3", {3, 3});
    p.lines = {"One", "Two"};
    // Each tap says the next of the room lines.
    EXPECT_TRUE(game::tapTownsperson(p));
    EXPECT_EQ(game::talkState().lines, (std::vector<std::string>{"One"}));
    EXPECT_TRUE(game::tapTownsperson(p));
    EXPECT_EQ(game::talkState().lines, (std::vector<std::string>{"Two"}));
}

TEST_F(Walk, TheGuidingPathShowsOnlyFromThreeCells) {
    // From (0, 0) to (4, 0) the path has five cells and is drawn. At (3, 0) it has two and is not.
    // At the goal there is nothing to draw.
    game::walkableOnly({{4, 0}});
    game::guidePath();
    EXPECT_EQ(state.renderer.pathCells.size(), 5u);
    me().cell = {3, 0};
    game::guidePath();
    EXPECT_TRUE(state.renderer.pathCells.empty()) << "a path of two cells is not drawn";
    me().cell = {4, 0};
    game::guidePath();
    EXPECT_TRUE(state.renderer.pathCells.empty());
    // Clears the goal so it does not carry into other tests.
    game::walkableOnly({});
}

TEST_F(Walk, AnUnwalkableTapLooksForSeatsAndNearSpots) {
    // Map-space points of cell centres: x = 2 (u - v) + originX, y = u + v + originY.
    auto point = [&](Cell c) {
        // Converts a cell's centre to the map-space point a tap would have.
        const auto [u, v] = state.map->cellCenter(c.col, c.row);
        return world::toScreen(state.map.get(), u, v, 0);
    };
    // Making (5, 3) unwalkable puts a tap on it next to the seat at (4, 3), which is chosen with
    // sit set.
    state.map->walk.cells[3 * 10 + 5] = 0;  // (5, 3): unwalkable, next to the seat at (4, 3)
    auto [x, y] = point({5, 3});
    auto choice = game::walkChoice(x, y);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->cell, (Cell{4, 3}));
    EXPECT_TRUE(choice->sit);

    auto [wx, wy] = point({9, 1});  // the right of the wall; the spot at (6, 1) is 3 rings away
    state.map->walk.cells[1 * 10 + 9] = 0;
    // With the doors gone and (9, 1) unwalkable, the lamp spot at (6, 1), three rings away, is not
    // chosen. The tapped cell itself comes back without a sit.
    state.map->doors.clear();
    choice = game::walkChoice(wx, wy);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->cell, (Cell{9, 1})) << "spots count only within two rings";
    EXPECT_FALSE(choice->sit);
}

}  // namespace
