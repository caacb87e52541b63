/*
 * Checks the map's traffic: cars spaced round a local loop and moved by time, the fade of cars
 * outside the town box, server snapshots that queue and are interpolated after a delay, and the
 * moves into and out of a bay, together with lenient snapshot reading. Maps come from
 * worldtest::mapFrom, and square() fills the %s of kSquare with extra traffic members.
 */
#include <gtest/gtest.h>

#include "fixtures.h"

using worldtest::mapFrom;

namespace {

// A 100-unit square loop (length 400) at speed 10, with two cars seeded "a" and one bay at (50,
// -20) facing +v.
const char* kSquare = R"({"traffic":{"kinds":["van","cab"],"loops":[{"corners":[[0,0],[100,0],[100,100],[0,100]],
    "speed":10,"cars":2,"seed":"a"}],"bays":[[50,-20,"+v"]]%s}})";

std::shared_ptr<world::Map> square(const std::string& extra = "") {
    char buf[512];
    // snprintf cuts the text at 512 bytes, so extra must stay short.
    std::snprintf(buf, sizeof buf, kSquare, extra.c_str());
    return mapFrom(buf);
}

}  // namespace

TEST(Traffic, LocalLoopCars) {
    auto m = square();
    const world::Loop& loop = m->loops[0];
    ASSERT_EQ(loop.segments.size(), 4u);
    EXPECT_EQ(loop.length, 400);
    const char* dirs[] = {"+u", "+v", "-u", "-v"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loop.segments[i].dir, dirs[i]);
    EXPECT_EQ(world::fnv1a("a#0") % 1000, 751u);
    EXPECT_EQ(world::fnv1a("a#1") % 1000, 132u);
    ASSERT_EQ(loop.cars.size(), 2u);
    // The expected offsets fit car i at i × 200 plus its hash share of 80: 0.751 × 80 = 60.08 and
    // 200 + 0.132 × 80 = 210.56.
    EXPECT_NEAR(loop.cars[0].offset, 60.08, 1e-9);
    EXPECT_NEAR(loop.cars[1].offset, 210.56, 1e-9);
    EXPECT_EQ(loop.cars[0].kind, "van");
    EXPECT_EQ(loop.cars[1].kind, "cab");

    // Speed is in units per second here. After 10000 ms the first car has gone 100 units to
    // 160.08, on the second side; after 40000 ms it has gone the full 400 and is back at 60.08.
    struct Case { double t; float u, v; const char* facing; } cases[] = {
        {0, 60.08f, 0, "+u"}, {10000, 100, 60.08f, "+v"}, {40000, 60.08f, 0, "+u"}};
    for (const Case& c : cases) {
        const auto cars = m->carsAt(c.t);
        ASSERT_EQ(cars.size(), 2u);
        EXPECT_NEAR(cars[0].u, c.u, 1e-3) << c.t;
        EXPECT_NEAR(cars[0].v, c.v, 1e-3) << c.t;
        EXPECT_EQ(cars[0].facing, c.facing) << c.t;
        EXPECT_EQ(cars[0].alpha, 1.0f);
    }
    // A single corner makes no segment, so no cars are placed whatever the count.
    auto dot = mapFrom(R"({"traffic":{"loops":[{"corners":[[5,5]],"cars":3,"speed":10}]}})");
    EXPECT_TRUE(dot->carsAt(1234).empty());
}

TEST(Traffic, FadeOutsideTheTown) {
    auto m = mapFrom(R"({"traffic":{"town":[0,0,100,100]}})");
    // The expected alpha drops by 0.025 per unit beyond the box: 10 out gives 0.75, 20 out gives
    // 0.5 and 40 out gives 0.
    struct Case { float u, v, alpha; } cases[] = {{50, 50, 1}, {120, 50, 0.5f}, {140, 50, 0}, {50, -10, 0.75f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(m->trafficFade(c.u, c.v), c.alpha) << c.u;
    EXPECT_EQ(mapFrom("{}")->trafficFade(1e6f, 0), 1.0f);
}

TEST(Traffic, SnapshotsQueueAndInterpolate) {
    auto m = square();
    m->onTraffic(json::parse(R"({"at":0,"s":[0]})"));
    EXPECT_FALSE(m->serverDriven);  // not before setTraffic

    mapFrom("{}")->setTraffic(json::parse(R"({"cars":[[0,"x"]]})"));  // no loops: nothing
    // Each car is [loop index, kind], and s holds one distance per car; loop 7 does not exist.
    m->setTraffic(json::parse(R"({"at":1000,"cars":[[0,"bus"],[7,"ghost"]],"s":[390,20]})"));
    EXPECT_TRUE(m->serverDriven);
    EXPECT_EQ(m->trafficDelay, 350);
    m->onTraffic(json::parse(R"({"at":2000,"s":[30]})"));  // wrong length: ignored
    EXPECT_EQ(m->snapshots.size(), 1u);
    m->onTraffic(json::parse(R"({"at":2000,"s":[10,25]})"));

    // Before the first snapshot (less the delay) cars stand where the oldest one says; then
    // they move forward round the loop, across its end.
    struct Case { double t; float u, v; } cases[] = {
        {0, 0, 10}, {1350, 0, 10}, {1850, 0, 0}, {2350, 10, 0}, {9000, 10, 0}};
    // With the 350 ms delay, the snapshots at 1000 and 2000 apply at 1350 and 2350. Going forward
    // from 390 to 10 crosses the loop end, so midway (1850) the car is at 400, the corner (0, 0).
    for (const Case& c : cases) {
        const auto cars = m->carsAt(c.t);
        ASSERT_EQ(cars.size(), 1u) << c.t;  // the car of an unknown loop is left out
        EXPECT_EQ(cars[0].kind, "bus");
        EXPECT_NEAR(cars[0].u, c.u, 1e-3) << c.t;
        EXPECT_NEAR(cars[0].v, c.v, 1e-3) << c.t;
    }
    // Twenty more snapshots bring the queue to 22. It keeps the newest 12, so 3008 to 3019 remain.
    for (int i = 0; i < 20; ++i) m->onTraffic(json::parse("{\"at\":" + std::to_string(3000 + i) + ",\"s\":[1,2]}"));
    EXPECT_EQ(m->snapshots.size(), 12u);
    EXPECT_EQ(m->snapshots.front().at, 3008);
}

TEST(Traffic, BayMoves) {
    auto m = square();
    const world::Loop& loop = m->loops[0];
    const world::Bay& bay = m->bays[0];
    // In these cases the third field picks the move (2 parked, 1 pulling in, 3 pulling out) and
    // the fourth is when it began, in ms.
    world::BayState parked{0, 0, 2, 0};
    EXPECT_EQ(world::bayPoint(loop, 20, parked, bay, 0)->u, 50);
    // Pulling in from distance 20: on the road at first, in the bay after 1800 ms.
    world::BayState in{0, 0, 1, 1000};
    auto start = world::bayPoint(loop, 20, in, bay, 1000);
    EXPECT_NEAR(start->u, 20, 1e-4);
    EXPECT_NEAR(start->v, 0, 1e-4);
    auto end = world::bayPoint(loop, 20, in, bay, 5000);
    EXPECT_NEAR(end->u, 50, 1e-4);
    EXPECT_NEAR(end->v, -20, 1e-4);
    EXPECT_EQ(end->facing, "+v");
    // Pulling out: from the bay back onto the road 60 units on.
    world::BayState out{0, 0, 3, 0};
    EXPECT_NEAR(world::bayPoint(loop, 20, out, bay, 0)->v, -20, 1e-4);
    EXPECT_NEAR(world::bayPoint(loop, 20, out, bay, 1800)->u, 80, 1e-4);

    // Non-numbers read as 0 (true as 1), and a non-array entry of p gives a default place; the
    // fourth number of an entry is its time.
    const world::TrafficSnap snap = world::readSnapshot(json::parse(R"({"at":true,"s":[1,"x"],"p":[[0,1,2,3.5],"q"]})"));
    EXPECT_EQ(snap.at, 1);
    EXPECT_EQ(snap.s, (std::vector<double>{1, 0}));
    ASSERT_EQ(snap.p.size(), 2u);
    EXPECT_EQ(snap.p[0].time, 3.5);
    EXPECT_EQ(snap.p[1].state, 0);
}
