// Pool tables: records, seats and turns, the shot animation's playback, announcements that wait
// for their shot, and tables at home.
#include <cmath>
#include <functional>

#include "game/homes/homes.h"
#include "game/pool/pool.h"
#include "game/pool/fixture.h"
#include "imgui.h"
#include "interface/kit.h"

namespace {

namespace pool = game::pool;
using pooltest::Pool;

TEST_F(Pool, BallsFollowTheShotUntilShortlyAfterItsEndThenTheRecord) {
    record(R"({"id":"t1","phase":"open","balls":[{"n":0,"x":10,"y":12},{"n":1,"x":30,"y":12},
              {"n":2,"x":5,"y":5,"in":1}]})");
    ASSERT_EQ(pool::ballsAt("t1", state().now).size(), 2u) << "a pocketed ball is not drawn";

    pool::onShot(json::parse(R"({"t":"poolShot","table":"t1","by":8,"dir":[1,0],"power":0.5,
        "before":[{"n":0,"x":10,"y":12},{"n":1,"x":30,"y":12},{"n":2,"x":5,"y":5,"in":1}]})"));
    const pool::Anim a = pool::anims.at("t1");
    EXPECT_EQ(a.ids, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_GT(a.durationMs, 500);
    EXPECT_EQ(state().people[8].armUntil, state().now + 380) << "the shooter's arm goes up";

    const double start = a.start;
    auto at = pool::ballsAt("t1", start);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_DOUBLE_EQ(at[0].x, 10);

    // Halfway between two frames the balls are interpolated.
    at = pool::ballsAt("t1", start + a.frameMs * 10.5);
    EXPECT_NEAR(at[0].x, (a.frames[10][0] + a.frames[11][0]) / 2.0, 1e-4);

    at = pool::ballsAt("t1", start + a.durationMs + 40);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(at[0].x), a.frames.back()[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(at[1].x), a.frames.back()[2]);
    EXPECT_TRUE(pool::anims.count("t1"));

    at = pool::ballsAt("t1", start + a.durationMs + 81);
    EXPECT_FALSE(pool::anims.count("t1")) << "the animation is dropped";
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].x, 10) << "the record's balls again";
    EXPECT_TRUE(pool::ballsAt("nope", start).empty());
}

TEST_F(Pool, ItIsMyShotOnlyOnMyTurnAtAFreeTable) {
    record(R"({"id":"t1","phase":"play","turn":7,"busyUntil":10000,
              "seats":[{"id":7,"name":"Ann"}],"balls":[{"n":0,"x":12,"y":12},{"n":3,"x":12,"y":20}]})");
    EXPECT_EQ(pool::myTableAt(9699), nullptr);
    ASSERT_NE(pool::myTableAt(9700), nullptr) << "from 300 ms before busyUntil";
    EXPECT_TRUE(pool::aim.active);
    EXPECT_EQ(pool::aim.table, "t1");
    EXPECT_NEAR(pool::aim.dx, 0, 1e-12) << "the aim starts at the nearest ball";
    EXPECT_NEAR(pool::aim.dy, 1, 1e-12);

    struct Case {
        const char* record;
    } notMine[] = {
        {R"({"id":"t1","phase":"open","turn":7,"seats":[{"id":7}]})"},
        {R"({"id":"t1","phase":"play","turn":8,"seats":[{"id":7},{"id":8}]})"},
        {R"({"id":"t1","phase":"practice","turn":7,"seats":[{"id":8}]})"},
        {R"({"id":"t1","phase":"practice","turn":"7","seats":[{"id":7}]})"},
    };
    for (const Case& c : notMine) {
        record(c.record);
        EXPECT_EQ(pool::myTableAt(1e15), nullptr) << c.record;
    }
    myShot();
    ASSERT_NE(pool::myTableAt(1e15), nullptr);
    pool::anims["t1"] = {};
    EXPECT_EQ(pool::myTableAt(1e15), nullptr) << "a shot still rolls";
}

TEST_F(Pool, ATurnPassingToAnotherClearsMyAim) {
    myShot(7);
    ASSERT_TRUE(pool::atTable());
    EXPECT_TRUE(pool::aim.active);
    myShot(8);
    EXPECT_FALSE(pool::aim.active);
    EXPECT_FALSE(pool::atTable());
}

TEST_F(Pool, SeatingOpensTheWatchPageAndLeavingClosesIt) {
    record(R"({"id":"t1","phase":"open","seats":[{"id":8,"name":"Bob"}]})");
    EXPECT_FALSE(game::isPageOpen(pool::watchPage()));
    record(R"({"id":"t1","phase":"practice","seats":[{"id":8},{"id":7}]})");
    EXPECT_TRUE(game::isPageOpen(pool::watchPage()));
    EXPECT_EQ(pool::watched, "t1");
    record(R"({"id":"t1","phase":"practice","seats":[{"id":8}]})");
    EXPECT_FALSE(game::isPageOpen());
    EXPECT_EQ(pool::watched, "");
}

TEST_F(Pool, AnnouncementsShowOnceAndWaitForTheirShot) {
    pool::enter(state().map.get(),
                json::parse(R"({"pool":[{"id":"t1","phase":"open","said":"Old news"}]})"));
    EXPECT_TRUE(pool::saidQueue.empty()) << "nothing is announced on entering";
    record(R"({"id":"t1","phase":"open","said":"Old news"})");
    EXPECT_TRUE(pool::saidQueue.empty()) << "the same text again";

    // A 3000 ms shot that arrived 1000 ms ago: the next announcement waits 2000 ms.
    pool::anims["t1"] = {{{0, 0}}, 8, 3000, state().now - 1000, {0}};
    record(R"({"id":"t1","phase":"open","said":"Ann sank the 3"})");
    ASSERT_EQ(pool::saidQueue.size(), 1u) << "Ann stands in the table's zone";
    EXPECT_EQ(pool::saidQueue[0].at, state().now + 2000);

    state().now += 1999;
    pool::tick();
    EXPECT_TRUE(state().toasts.empty());
    state().now += 1;
    pool::tick();
    ASSERT_EQ(state().toasts.size(), 1u);
    EXPECT_EQ(state().toasts[0].text, "Ann sank the 3");
    EXPECT_TRUE(pool::saidQueue.empty());

    // Far from the table, neither seated nor watching: remembered but not shown.
    state().people[7].cell = {11, 7};
    record(R"({"id":"t1","phase":"open","said":"Bob wins"})");
    EXPECT_TRUE(pool::saidQueue.empty());
    EXPECT_EQ(pool::said["t1"], "Bob wins");
}

TEST_F(Pool, RelayedAimsAreUnitLengthAndTurnTheAimer) {
    myShot(8);
    pool::onAim(json::parse(R"({"t":"poolAim","table":"t1","id":8,"dir":[0,-3],"power":0})"));
    const pool::RemoteAim& a = pool::aims.at("t1");
    EXPECT_EQ(a.dx, 0);
    EXPECT_EQ(a.dy, -1);
    EXPECT_EQ(a.id, 8);
    // Bob stands at (76, 28); the cue ball is at (32, 28): he faces -u.
    EXPECT_EQ(state().people[8].facing, "ul");

    double dx, dy, p;
    EXPECT_TRUE(pool::aimFor("t1", *pool::stateOf("t1"), dx, dy, p));
    EXPECT_EQ(dy, -1);
    state().now += 8000;
    EXPECT_FALSE(pool::aimFor("t1", *pool::stateOf("t1"), dx, dy, p)) << "8000 ms old";
    state().now -= 8000;
    myShot(7);
    pool::clearAim();
    pool::aims.at("t1").id = 8;
    EXPECT_TRUE(pool::aimFor("t1", *pool::stateOf("t1"), dx, dy, p)) << "my own aim";
    EXPECT_EQ(pool::aim.table, "t1");
    myShot(9);
    EXPECT_FALSE(pool::aimFor("t1", *pool::stateOf("t1"), dx, dy, p)) << "not the aimer's turn";

    pool::onShot(json::parse(R"({"t":"poolShot","table":"t1","by":7,"dir":[1,0],"power":0.1,
                                 "before":[{"n":0,"x":12,"y":12}]})"));
    EXPECT_FALSE(pool::aims.count("t1")) << "a shot drops the relayed aim";
}

TEST_F(Pool, HomeTablesAreSatAtOrWatched) {
    struct Case {
        const char* doc;
        const char* piece;
        bool table;
    } pieces[] = {
        {"{}", "game-pool", true},          {"{}", "chair", false},
        {R"({"homePieces":[]})", "game-pool", false},
        {R"({"homePieces":["felt-9", 3]})", "felt-9", true},
        {R"({"homePieces":"felt-9"})", "felt-9", false},
    };
    for (const Case& c : pieces) {
        data::store("pool", c.doc);
        EXPECT_EQ(pool::isTablePiece(c.piece), c.table) << c.doc << " " << c.piece;
    }

    // The hall doubles as a home with the table piece 12 placed in it.
    data::store("pool", "{}");
    game::homes::enter(*state().map, json::parse(R"({"owner":7,"items":[{"id":12,"item":"game-pool"}]})"));
    pool::useAtHome(12);
    EXPECT_EQ(sent.back(), R"({"t":"poolSit","table":"f12"})") << "no record yet";
    record(R"({"id":"f12","phase":"practice","seats":[{"id":8}]})");
    pool::useAtHome(12);
    EXPECT_EQ(sent.size(), 2u) << "one seat taken: sit";
    record(R"({"id":"f12","phase":"play","seats":[{"id":8},{"id":9}]})");
    pool::useAtHome(12);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(game::isPageOpen(pool::watchPage())) << "two seats taken: watch";
    EXPECT_EQ(pool::watched, "f12");
    pool::useAtHome(-3);
    EXPECT_EQ(sent.back(), R"({"t":"poolSit","table":"f-3"})");
    game::homes::enter(*state().map, json::Value());
}

// A record for a table of another place, even one seating the player, opens nothing here and
// is not kept: neither another map's table nor a home piece that is not placed here.
TEST_F(Pool, ARecordForAnotherPlacesTableOpensNothing) {
    for (const char* id : {"hall2-t1", "f12"}) {
        record(std::string(R"({"id":")") + id + R"(","phase":"play","turn":7,"seats":[{"id":7},{"id":8}]})");
        EXPECT_FALSE(game::isPageOpen()) << id;
        EXPECT_EQ(pool::watched, "") << id;
        EXPECT_EQ(pool::stateOf(id), nullptr) << id;
    }
}

}  // namespace

namespace {

// A table has two seats: a record naming 100,002 keeps the first two however it arrives, and
// nothing after them seats the citizen or shows.
// A place reads the first maxTables tables of its map and records of its "map" message, each
// cut said once: a record past them is not kept, so it seats nobody.
TEST_F(Pool, APlaceReadsABoundedNumberOfTablesAndRecords) {
    for (const size_t n : {pool::maxTables, pool::maxTables + 6}) {
        std::string placed, records;
        for (size_t i = 1; i <= n; ++i) {
            const std::string id = "t" + std::to_string(i), sep = i > 1 ? "," : "";
            placed += sep + R"({"id":")" + id + R"(","felt":[20,16],"zone":[12,8,80,48]})";
            records += sep + R"({"id":")" + id + R"(","phase":"open","seats":[{"id":)" + (i == n ? "7" : "8") + "}]}";
        }
        json::Value doc = json::parse(pooltest::kHall);
        doc.set("pool", json::parse("[" + placed + "]"));
        auto map = std::make_shared<world::Map>();
        map->parse(doc);
        testing::internal::CaptureStderr();
        pool::enter(map.get(), json::parse(R"({"pool":[)" + records + "]}"));
        const std::string log = testing::internal::GetCapturedStderr();
        const bool cut = n > pool::maxTables;
        EXPECT_EQ(log, cut ? "pool: a map of 70 tables; the first 64 are read\n"
                             "pool: a place of 70 table records; the first 64 are kept\n"
                           : "") << n;
        EXPECT_EQ(pool::tables.size(), pool::maxTables) << n;
        EXPECT_EQ(pool::states.size(), pool::maxTables) << n;
        EXPECT_EQ(pool::seatedTable() != nullptr, !cut) << n;
    }
}

TEST_F(Pool, ARecordKeepsATablesTwoSeatsWhateverItLists) {
    std::string seats = R"({"id":8,"name":"Bob"},{"id":9,"name":"Cy"})";
    for (int i = 0; i < 100000; ++i) seats += R"(,{"id":7,"name":"Ann"})";
    const std::string table = R"({"id":"t1","phase":"play","turn":8,"seats":[)" + seats +
                              R"(],"balls":[{"n":0,"x":12,"y":12}]})";
    const std::function<void()> ways[] = {
        [&] { record(table); },
        [&] { pool::enter(state().map.get(), json::parse(R"({"pool":[)" + table + "]}")); },
    };
    for (const auto& store : ways) {
        pool::enter(state().map.get(), json::parse("{}"));
        store();
        const json::Value* r = pool::stateOf("t1");
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->get("seats").size(), pool::maxSeats);
        EXPECT_EQ(r->get("seats").at(1).get("name").str(), "Cy");
        EXPECT_EQ(r->get("turn").asInt(), 8);
        EXPECT_EQ(r->get("balls").size(), 1u);
        EXPECT_EQ(pool::seatedTable(), nullptr);
        EXPECT_EQ(pool::pillsOf(*r, 0).size(), 1 + pool::maxSeats);
    }
}

TEST_F(Pool, MalformedMessagesTakeDefaultsAndNothingBreaks) {
    const char* junk[] = {
        "null", "[]", R"({"t":"pool"})", R"({"t":"pool","table":7})",
        R"({"t":"pool","table":{"id":"t1","seats":{"id":7},"balls":"many","turn":1e999}})",
        R"({"t":"poolShot","table":"t1","dir":"up","power":"max","before":{"n":0}})",
        R"({"t":"poolShot","table":"t1","by":1e999,"dir":[1e999,-1e999],"power":1e999,
            "before":[{"n":0,"x":1e300,"y":-1e300},{"n":1e999,"x":24,"y":12},7]})",
        R"({"t":"poolAim","table":"t1","id":-1e999,"dir":[true,null],"power":[]})",
    };
    for (const char* text : junk) {
        const json::Value m = json::parse(text);
        pool::onTable(m);
        pool::onShot(m);
        pool::onAim(m);
        pool::ballsAt("t1", state().now + 5);
        pool::ballsAt("", state().now + 5);
        pool::myTableAt(1e15);
    }
    // A far-off ball: it is gone at once and the frames stay finite.
    pool::onShot(json::parse(junk[6]));
    const pool::Anim& a = pool::anims.at("t1");
    EXPECT_EQ(a.ids, (std::vector<int32_t>{0, 2147483647, 0}));
    for (const auto& f : a.frames)
        for (float v : f) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(a.durationMs, 0) << "an infinite direction reads as none";
}

}  // namespace

namespace {

// A cue ball the server put ten million units away, on the citizen's own turn: the aim guide
// runs from it across the screen, and only the dashes on screen are drawn.
TEST_F(Pool, AFarCueBallDrawsTheTableAtOnce) {
    kit::Kit gui;
    for (const char* x : {"1e7", "-1e7", "3e38"}) {
        myShot(7, std::string(R"([{"n":0,"x":)") + x + R"(,"y":12},{"n":1,"x":36,"y":12}])");
        pool::watched = "t1";
        ImDrawList* dl = gui.frame(-1e9f, -1e9f, false);
        const int before = dl->VtxBuffer.Size;
        pool::drawTable(dl, {0, 0, 800, 600}, state().now);
        EXPECT_GT(dl->VtxBuffer.Size, before) << x << ": the table is drawn";
        EXPECT_LT(dl->VtxBuffer.Size - before, 40000) << x;
    }
    pool::watched.clear();
}

// A shot at a table with no record (or out of view) is dropped once it has finished, by the
// tick, not only when its table is drawn: ids that never repeat must not pile up.
TEST_F(Pool, FinishedShotsGoAtTheTickWhereverTheirTable) {
    for (int i = 0; i < 50; ++i)
        pool::onShot(json::parse(R"({"t":"poolShot","table":"nowhere)" + std::to_string(i) +
                                 R"(","dir":[1,0],"power":0.6,"before":[{"n":0,"x":12,"y":12}]})"));
    ASSERT_EQ(pool::anims.count("nowhere0"), 1u);
    const double end = pool::anims.at("nowhere0").durationMs;
    ASSERT_GT(end, 100);
    state().now += 50;
    pool::tick();
    EXPECT_EQ(pool::anims.size(), 50u) << "still rolling";
    state().now += end + 80;
    pool::tick();
    EXPECT_TRUE(pool::anims.empty());
}

}  // namespace
