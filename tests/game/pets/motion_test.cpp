// Pet motion: the keyed hash every client shares, followers on a trail (start, stillness within
// the gap, the speed cap, the walking hysteresis), routes, wandering, roaming a home and chasing.
#include <cmath>

#include "pets_fixture.h"

namespace {

using game::state;
using pets_test::PetsTest;
namespace pets = game::pets;

world::Pos at(float u, float v, const char* facing = "dr") {
    world::Pos p;
    p.u = u;
    p.v = v;
    p.facing = facing;
    return p;
}

void useMap(const char* rows, const char* doors = "[]") {
    auto map = std::make_shared<world::Map>();
    map->parse(json::parse(std::string(R"({"name":"home","grid":{"cols":3,"rows":3,"cell":8,"walk":)") +
                           rows + R"(},"doors":)" + doors + "}"));
    state.map = map;
}

TEST(PetsHash, KnownValuesAndDeterminism) {
    EXPECT_DOUBLE_EQ(pets::hashUnit("abc", 0), 128287143.0 / 4294967296.0);
    EXPECT_NEAR(pets::hashUnit("abc", 0), 0.0298692, 1e-7);
    EXPECT_NEAR(pets::hashUnit("abc", 1), 0.466991, 1e-6);
    EXPECT_NEAR(pets::hashUnit("pen0.0", 0), 0.223752, 1e-6);
    EXPECT_EQ(pets::hashUnit("abc", -1), pets::hashUnit("abc", -1));
    EXPECT_NE(pets::hashUnit("abc", -1), pets::hashUnit("abc", 1));  // "-1" is in the text
}

TEST(PetsWalker, StartsBehindTheFigureByItsFacing) {
    struct Case {
        const char* facing;
        float u, v;
    } cases[] = {{"dr", 88, 50}, {"dl", 100, 38}, {"ul", 112, 50}, {"ur", 100, 62}, {"x", 100, 38}};
    for (const Case& c : cases) {
        const pets::Walker w(at(100, 50, c.facing), 5, 12);
        EXPECT_FLOAT_EQ(w.u, c.u) << c.facing;
        EXPECT_FLOAT_EQ(w.v, c.v) << c.facing;
        ASSERT_EQ(w.trail.size(), 2u);
        EXPECT_FLOAT_EQ(w.trail[1].first, 100);
        EXPECT_EQ(w.bornMs, 5);
        EXPECT_FALSE(w.moving);
    }
}

TEST(PetsWalker, StepIsCappedAt64UnitsASecondAndStopsAtTheGap) {
    pets::Walker w(at(12, 0), 0, 12);  // at (0, 0)
    // 100 units ahead along the trail: excess 88, 64 units a second.
    pets::PetPose p = w.follow(at(100, 0), 0.1);
    EXPECT_FLOAT_EQ(p.u, 6.4f);
    EXPECT_FLOAT_EQ(p.v, 0);
    EXPECT_EQ(p.facing, 'r');
    // Never closer than the gap, however long the step.
    for (int i = 0; i < 100; ++i) p = w.follow(at(100, 0), 0.1);
    EXPECT_NEAR(p.u, 88, 1e-3);
    // A figure standing still: within the gap the pet does not move.
    const float u = p.u;
    p = w.follow(at(100, 0), 0.1);
    EXPECT_EQ(p.u, u);
}

TEST(PetsWalker, WalkingHasHysteresis) {
    pets::Walker w(at(12, 0), 0, 12);
    // Speeding up behind a figure far ahead: it starts only above 6.
    bool started = false;
    for (int i = 0; i < 60 && !started; ++i) {
        const bool was = w.moving;
        const pets::PetPose p = w.follow(at(400, 0), 0.01);
        EXPECT_FALSE(was);
        EXPECT_EQ(p.moving, w.speed > 6) << i;
        started = p.moving;
    }
    ASSERT_TRUE(started);
    // Standing figure, pet at its gap: the speed falls; it stops only below 2.
    for (int i = 0; i < 2000; ++i) w.follow(at(400, 0), 0.05);
    w.speed = 20;
    w.moving = true;
    bool stopped = false;
    for (int i = 0; i < 100 && !stopped; ++i) {
        const pets::PetPose p = w.follow(at(400, 0), 0.01);
        EXPECT_EQ(p.moving, w.speed >= 2) << i;
        stopped = !p.moving;
    }
    EXPECT_TRUE(stopped);
}

TEST(PetsRoute, SamplesSegmentsAndStandsAtTheEnd) {
    const std::vector<pets::Point> route = {{0, 0}, {10, 0}, {10, 10}};
    pets::PetPose p = pets::sampleRoute(route, 10, 0);
    EXPECT_TRUE(p.moving);
    EXPECT_FLOAT_EQ(p.u, 0);
    EXPECT_FLOAT_EQ(p.du, 10);
    p = pets::sampleRoute(route, 10, 1500);
    EXPECT_TRUE(p.moving);
    EXPECT_FLOAT_EQ(p.u, 10);
    EXPECT_FLOAT_EQ(p.v, 5);
    p = pets::sampleRoute(route, 10, 5000);
    EXPECT_FALSE(p.moving);
    EXPECT_FLOAT_EQ(p.v, 10);
    EXPECT_FLOAT_EQ(p.dv, 10);  // the last segment's direction
    p = pets::sampleRoute({{3, 4}}, 10, 0);
    EXPECT_FALSE(p.moving);
    EXPECT_FLOAT_EQ(p.u, 3);
    EXPECT_FLOAT_EQ(p.du, 0);
    p = pets::sampleRoute({}, 10, 0);  // nothing to walk: the default pose
    EXPECT_FALSE(p.moving);
}

TEST(PetsWander, WalksToANewPointEachPeriodThenStands) {
    const json::Value area = json::parse("[0, 0, 40, 40]");
    const int64_t cycle = 200000;
    const double t0 = cycle * 9000.0;
    const float u = static_cast<float>(pets::hashUnit("k", cycle) * 36 + 2);
    const float v = static_cast<float>(pets::hashUnit("kv", cycle) * 36 + 2);
    pets::PetPose late = pets::wander("k", area, t0 + 8999, 18, 9000);
    EXPECT_FALSE(late.moving);
    EXPECT_FLOAT_EQ(late.u, u);
    EXPECT_FLOAT_EQ(late.v, v);
    const pets::PetPose next = pets::wander("k", area, t0 + 9000, 18, 9000);
    EXPECT_TRUE(next.moving);  // sets off from that point
    EXPECT_FLOAT_EQ(next.u, u);
    EXPECT_FLOAT_EQ(next.v, v);
    // Missing members: around (2, 2).
    const pets::PetPose bare = pets::wander("k", json::Value(), t0 + 8999, 18, 9000);
    EXPECT_FLOAT_EQ(bare.u, 2 - static_cast<float>(pets::hashUnit("k", cycle) * 4));
    // Out-of-range corners stay finite; a bool counts 1.
    const pets::PetPose wide = pets::wander("k", json::parse("[-1e300, true, 1e300, 1]"), t0, 18, 9000);
    EXPECT_TRUE(std::isfinite(wide.u) && std::isfinite(wide.v));
    EXPECT_GE(wide.u, -1e6f);
}

TEST_F(PetsTest, RoamHomeStandsOnTheOnlyFreeCell) {
    // One open cell besides a door cell.
    useMap(R"(["..#", "###", "###"])", R"([{"id":"d","cells":[[0,0]]}])");
    const auto [pose, visible] = pets::roamHome("home1", "turtle", 123456);
    ASSERT_TRUE(visible);
    EXPECT_FALSE(pose.moving);
    EXPECT_FLOAT_EQ(pose.u, 12);
    EXPECT_FLOAT_EQ(pose.v, 4);
    ASSERT_EQ(pets::homeRoutes.size(), 1u);
    EXPECT_EQ(pets::homeRoutes.begin()->second.size(), 2u);  // the centre twice
    // No open cell but the door: not visible.
    useMap(R"([".##", "###", "###"])", R"([{"id":"d","cells":[[0,0]]}])");
    EXPECT_FALSE(pets::roamHome("home1", "turtle", 123456).second);
}

TEST_F(PetsTest, RoamHomeKeepsAtMost200Routes) {
    useMap(R"(["...", "...", "..."])");
    for (int i = 0; i < 230; ++i) {
        const auto [pose, visible] = pets::roamHome("home" + std::to_string(i), "", 5000);
        EXPECT_TRUE(visible);
        EXPECT_GE(pose.u, 4);
        EXPECT_LE(pose.u, 20);
    }
    EXPECT_EQ(pets::homeRoutes.size(), 200u);
    // The smallest keys went first.
    EXPECT_EQ(pets::homeRoutes.count("home0:0"), 0u);
    EXPECT_EQ(pets::homeRoutes.count("home99:0"), 1u);
    // Each leg ends within 6.75 s of its 9.
    std::vector<std::string> keys;
    for (const auto& entry : pets::homeRoutes) keys.push_back(entry.first);
    for (const std::string& key : keys)
        EXPECT_FALSE(pets::roamHome(key.substr(0, key.find(':')), "", 6760).first.moving) << key;
}

TEST(PetsChase, RunsInTheMiddleOfItsCycleOnlyWhenResting) {
    // A cycle whose hash lets the dog chase.
    int64_t cycle = 1000;
    while (pets::hashUnit("rexchase", cycle) > 0.45) ++cycle;
    const double t0 = cycle * 7000.0;
    pets::PetPose rest;
    rest.u = 50;
    rest.v = 60;
    EXPECT_FALSE(pets::chase("rex", rest, t0 + 2599).second);
    EXPECT_FALSE(pets::chase("rex", rest, t0 + 5801).second);
    for (double phase : {2600.0, 5800.0}) {
        const auto [p, ok] = pets::chase("rex", rest, t0 + phase);
        ASSERT_TRUE(ok) << phase;
        EXPECT_NEAR(std::hypot(p.u - 50, p.v - 60), 4, 1e-4);
        EXPECT_TRUE(p.moving);
        EXPECT_TRUE(p.shadow);
        EXPECT_NEAR(std::hypot(p.shadowU - 50, p.shadowV - 60), 4, 1e-4);
    }
    rest.moving = true;  // still walking its wander leg
    EXPECT_FALSE(pets::chase("rex", rest, t0 + 3000).second);
    // A cycle whose hash says no.
    while (pets::hashUnit("rexchase", cycle) <= 0.45) ++cycle;
    rest.moving = false;
    EXPECT_FALSE(pets::chase("rex", rest, cycle * 7000.0 + 3000).second);
}

}  // namespace
