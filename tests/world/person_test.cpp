/*
 * Exercises world::Person on a small town map: reading from JSON, setPath keeping an earlier walk
 * that still runs, positions and poses along a walk, walks with no usable speed, seats, movers,
 * ice, and the idle pose picked from hand, arm, wave, talk, spin and ride state. Cells are 8
 * units, so column 3's centre is u 28. poseAt takes the walk time first and the blink clock
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/registry.h"
#include "fixtures.h"
#include "world/person.h"

using world::Cell;
using world::Person;
using worldtest::mapFrom;

namespace {

// Every cell is walkable; the swing seat's at point (21,19) lies off its cell centre (20,20), and
// (6,6) is ice.
std::shared_ptr<world::Map> openMap() {
    return mapFrom(R"({"kind":"town","grid":{"cols":8,"rows":8,
        "walk":["........","........","........","........","........","........","........","........"]},
        "seats":[{"cell":[2,2],"dir":"ul","at":[21,19],"kind":"swing"}],"ice":[[6,6]]})");
}

}  // namespace

TEST(Person, ReadFromJson) {
    auto m = openMap();
    // Even an empty object yields a sheet, so a bare person still has one to draw.
    const Person empty = Person::fromJson(json::parse("{}"), m.get());
    EXPECT_EQ(empty.cell, (Cell{0, 0}));
    EXPECT_EQ(empty.facing, "dr");
    EXPECT_EQ(empty.alpha, 1.0f);
    EXPECT_EQ(empty.msPerCell, 222.22222222222223);
    EXPECT_EQ(empty.map, m.get());
    EXPECT_NE(empty.sheet, nullptr);

    // A string or number npc marks a non-player, with npcId filled only from a string. An unseen
    // of 2 or true dims alpha to 0.45, and blinkPhase comes from the id, staying 0 without one.
    struct Case { const char* json; bool npc; const char* npcId; float alpha; int32_t blink; } cases[] = {
        {R"({"npc":"baker"})", true, "baker", 1, 0},
        {R"({"npc":1,"unseen":2})", true, "", 0.45f, 0},
        {R"({"npc":false,"unseen":0,"id":1})", false, "", 1, 3761},
        {R"({"id":-5,"unseen":true})", false, "", 0.45f, 2805},
    };
    for (const Case& c : cases) {
        const Person p = Person::fromJson(json::parse(c.json), m.get());
        EXPECT_EQ(p.npc, c.npc) << c.json;
        EXPECT_EQ(p.npcId, c.npcId) << c.json;
        EXPECT_EQ(p.alpha, c.alpha) << c.json;
        EXPECT_EQ(p.blinkPhase, c.blink) << c.json;
    }
    // Malformed parts fall back rather than fail: a numeric dir keeps dr, a path entry that is not
    // a pair becomes (0,0), and a numeric lit or sit counts as true.
    const Person p = Person::fromJson(json::parse(R"({"id":9,"cell":[3,4],"dir":5,"ms":0,
        "path":[[1,2],7],"ride":{"kind":"bike"},"hand":{"item":"rose","lit":1},"mark":{"until":50},"sit":1})"), m.get());
    EXPECT_EQ(p.cell, (Cell{3, 4}));
    EXPECT_EQ(p.facing, "dr");
    EXPECT_EQ(p.msPerCell, 0);
    EXPECT_EQ(p.path, (std::vector<Cell>{{1, 2}, {0, 0}}));
    EXPECT_EQ(p.rideKind, "bike");
    EXPECT_TRUE(p.handLit);
    EXPECT_EQ(p.markUntil, 50);
    EXPECT_TRUE(p.sit);
}

TEST(Person, SetPathKeepsAWalkThatStillRuns) {
    Person p;
    // Arguments are path, start time, current time and ms per cell. An ms of 0 takes the default
    // speed, and with no earlier walk nothing is kept.
    p.setPath({{0, 0}, {1, 0}}, 1000, 1000, 0);
    EXPECT_EQ(p.msPerCell, 222.22222222222223);
    EXPECT_FALSE(p.hasPrev);
    p.sit = true;
    // At 1200 the first walk, started at 1000 with one step of about 222 ms, has not finished. It
    // is therefore kept with its own speed until the new walk starts at 5000, and sitting ends.
    p.setPath({{1, 0}, {1, 1}}, 5000, 1200, 100);
    EXPECT_TRUE(p.hasPrev);
    EXPECT_EQ(p.prevPath, (std::vector<Cell>{{0, 0}, {1, 0}}));
    EXPECT_EQ(p.prevUntil, 5000);
    EXPECT_EQ(p.prevMsPerCell, 222.22222222222223);
    EXPECT_FALSE(p.sit);
    p.setPath({{2, 2}}, 100, 1200, 100);
    EXPECT_FALSE(p.hasPrev);
    EXPECT_TRUE(p.prevPath.empty());
}

// A walk of two cells, 200 ms per cell, from t = 1000: positions and poses along it.
TEST(Person, WalkTimeline) {
    auto m = openMap();
    Person p;
    p.map = m.get();
    // Before its start the walker waits on the first centre, u 28, yet already counts as moving.
    // At 1100, half a step in, u is 32, and walkMs 100 still stands while 150 takes the left step.
    // Posing past the end commits the last cell and empties the path.
    p.setPath({{3, 4}, {4, 4}}, 1000, 0, 200);
    struct Case { double t; float u; bool moving; double walkMs; int pose; } cases[] = {
        {900, 28, true, 0, world::PoseStand},
        {1100, 32, true, 100, world::PoseStand},
        {1150, 34, true, 150, world::PoseStepL},
        {1200, 36, false, 0, world::PoseBlink},  // the blink window of id 0 at clock 0
    };
    for (const Case& c : cases) {
        world::Pos pos;
        EXPECT_EQ(p.poseAt(c.t, 0, pos), c.pose) << c.t;
        EXPECT_FLOAT_EQ(pos.u, c.u) << c.t;
        EXPECT_FLOAT_EQ(pos.v, 36) << c.t;
        EXPECT_EQ(pos.moving, c.moving) << c.t;
        EXPECT_EQ(pos.walkMs, c.walkMs) << c.t;
        EXPECT_EQ(pos.facing, "dr") << c.t;
    }
    EXPECT_EQ(p.cell, (Cell{4, 4}));
    EXPECT_TRUE(p.path.empty());
}

TEST(Person, KeptWalkRunsUntilTheNewOneStarts) {
    auto m = openMap();
    Person p;
    p.map = m.get();
    p.setPath({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 0, 0, 100);
    // At time 50 the first walk (start 0, 100 ms per cell) still runs, so positions follow it
    // until 1000: at 150 it is 1.5 cells down from v 4, i.e. 16. At 1250, half of a 500 ms step
    // from u 44, u is 48 and cellAt already reports (6,5).
    p.setPath({{5, 5}, {6, 5}}, 1000, 50, 500);
    EXPECT_FLOAT_EQ(p.posAt(150).v, 16);         // the kept walk, its own start and speed
    EXPECT_EQ(p.posAt(150).facing, "dl");
    EXPECT_FLOAT_EQ(p.posAt(1250).u, 48);        // the new walk from 1000 on
    EXPECT_EQ(p.cellAt(1250), (Cell{6, 5}));
}

// A walk of no speed must not divide by zero: it is over at once.
TEST(Person, WalkWithoutSpeedIsFinished) {
    auto m = openMap();
    for (double ms : {0.0, -5.0, std::nan("")}) {
        // t0 puts the start at 1000, so at 500 the walk has not begun, yet with no usable speed it
        // ends at once on (3,1), centre u 28.
        Person p = Person::fromJson(json::parse(R"({"path":[[1,1],[2,1],[3,1]],"t0":1000})"), m.get());
        p.msPerCell = ms;
        const world::Pos pos = p.posAt(500);
        EXPECT_FLOAT_EQ(pos.u, 28) << ms;
        EXPECT_FALSE(pos.moving);
        EXPECT_EQ(p.cell, (Cell{3, 1}));
        EXPECT_TRUE(p.path.empty());
    }
}

TEST(Person, SeatsMoversAndIce) {
    auto m = openMap();
    Person p;
    p.map = m.get();
    p.setCell({2, 2});
    p.sit = true;
    world::Pos pos;
    EXPECT_EQ(p.poseAt(0, 200, pos), world::PoseSit);
    EXPECT_TRUE(pos.seated);
    EXPECT_FLOAT_EQ(pos.u, 21);
    // The hook gets the seat, the time and the seated position by reference; here it sets height
    // to the time, so posAt(3) has height 3.
    m->seatMotion = [](const world::Seat&, double t, float& u, float&, float& h) {
        u += 1;
        h = static_cast<float>(t);
    };
    EXPECT_FLOAT_EQ(p.posAt(3).height, 3);
    p.talkUntil = 1000;
    EXPECT_EQ(p.poseAt(0, 0, pos), world::PoseSitTalk);
    EXPECT_EQ(p.poseAt(0, 240, pos), world::PoseSit);

    p.setCell({3, 3});  // no seat here: stands although sitting
    EXPECT_EQ(p.poseAt(0, 2000, pos), world::PoseStand);
    EXPECT_FALSE(pos.seated);

    // The mover runs from 1000 for 500 ms: 1250 is progress 0.5, so u 5, and before the start
    // progress is 0. At the end the mover is cleared, leaving the person on its cell (7,7) facing
    // dl.
    p.mover = std::make_shared<world::Mover>(world::Mover{{7, 7}, 1000, 500, "sled",
        [](double progress, world::Pos& out) { out.u = static_cast<float>(progress * 10); out.pose = "steer"; }});
    EXPECT_EQ(p.poseAt(1250, 2000, pos), world::PoseSteer);
    EXPECT_FLOAT_EQ(pos.u, 5);
    EXPECT_FLOAT_EQ(p.posAt(900).u, 0);
    p.posAt(1500);
    EXPECT_EQ(p.mover, nullptr);
    EXPECT_EQ(p.cell, (Cell{7, 7}));
    EXPECT_EQ(p.facing, "dl");

    p.setPath({{6, 5}, {6, 6}, {6, 7}}, 0, 0, 100);
    EXPECT_EQ(p.poseAt(100, 2000, pos), world::PoseStepL);  // sliding on the ice cell
    EXPECT_EQ(p.poseAt(0, 2000, pos), world::PoseStand);    // the same walkMs off the ice
}

TEST(Person, IdlePoses) {
    // Rides live in the shared data registry: bike has bars and lift 3, and cart has the sit pose.
    // The registry is emptied at the end so later tests see no rides.
    data::store("rides", R"({"rides":[{"id":"bike","bars":true,"lift":3},{"id":"cart","pose":"sit"}]})");
    auto m = openMap();
    // Each case sets one state on a fresh person at (1,1) and poses it at walk time 0 for the
    // given clock. Clock 3 × 4200 + 100 blinks for id 0 while 500 does not. Waves turn from A to B
    // between 500 and 700, and talk shows at 100 but not at 250.
    struct Case {
        const char* name;
        std::function<void(Person&)> set;
        double clock;
        int pose;
    } cases[] = {
        {"blink", [](Person&) {}, 4200 * 3 + 100, world::PoseBlink},
        {"quiet", [](Person&) {}, 500, world::PoseStand},
        {"balloon", [](Person& p) { p.handItem = "balloon"; }, 500, world::PoseStand},
        {"rose", [](Person& p) { p.handItem = "rose"; }, 500, world::PoseHold},
        {"arm", [](Person& p) { p.armUntil = 600; p.holding = true; }, 500, world::PoseWaveB},
        {"wave", [](Person& p) { p.waveUntil = 1000; }, 500, world::PoseWaveA},
        {"wave up", [](Person& p) { p.waveUntil = 1000; }, 700, world::PoseWaveB},
        {"talk", [](Person& p) { p.talkUntil = 1000; }, 100, world::PoseTalk},
        {"talk pause", [](Person& p) { p.talkUntil = 1000; }, 250, world::PoseStand},
        {"spin", [](Person& p) { p.spinUntil = 1000; }, 500, world::PoseWaveA},
        {"bike", [](Person& p) { p.rideKind = "bike"; }, 500, world::PoseSteer},
        {"cart", [](Person& p) { p.rideKind = "cart"; }, 500, world::PoseSit},
        {"unknown ride", [](Person& p) { p.rideKind = "rocket"; }, 500, world::PoseStand},
    };
    for (const Case& c : cases) {
        Person p;
        p.map = m.get();
        p.setCell({1, 1});
        c.set(p);
        world::Pos pos;
        EXPECT_EQ(p.poseAt(0, c.clock, pos), c.pose) << c.name;
        if (std::string(c.name) == "bike") {
            EXPECT_FLOAT_EQ(pos.height, 3);
        }
        if (std::string(c.name) == "spin") {
            EXPECT_EQ(pos.facing, "dl");
        }
    }
    data::store("rides", "{}");
}
