// The generator, the factory, the number helpers and the console's replay of arcade runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "data/json.h"
#include "game/arcade/games.h"
#include "game/arcade/run.h"
#include "game/arcade/sim.h"

namespace {

using namespace game::arcade;

std::string check(const std::string& caseText) { return simCheck(json::parse(caseText)); }

// A run whose score depends on every draw: Chomp with every hole tapped on every tick.
std::string chompRun(const std::string& seed) {
    std::string inputs;
    for (int t = 0; t < 2700; t += 3)
        for (int h = 0; h < 9; ++h)
            inputs += (inputs.empty() ? "" : ",") + ("[" + std::to_string(t) + ",\"tap\"," +
                                                     std::to_string(h) + "]");
    return check(R"({"id":"chomp","seed":)" + seed + R"(,"inputs":[)" + inputs + "]}");
}

TEST(ArcadeGenerator, FirstDrawsMatchTheReferenceForm) {
    // Computed with the reference form of mulberry32 on explicit 32-bit masks.
    struct Case { uint32_t seed; uint32_t draws[4]; };
    const Case cases[] = {
        {0u, {1144304738u, 1416247u, 958946056u, 627933444u}},
        {1u, {2693262067u, 11749833u, 2265367787u, 4213581821u}},
        {4294967295u, {3850105811u, 813802916u, 3073704848u, 4054706436u}},
    };
    for (const Case& c : cases) {
        uint32_t state = c.seed;
        for (uint32_t expected : c.draws) EXPECT_EQ(sim::mulberry32(state), expected) << c.seed;
        EXPECT_EQ(state, uint32_t(c.seed + 4u * 0x6D2B79F5u));  // one step per draw
    }
}

TEST(ArcadeGenerator, FactoryTakesExactNamesAndEelDrawsOnceAtCreation) {
    for (const char* name : {"eel", "invaders", "stacker", "chomp", "skybird", "bricks", "skee",
                             "pinball"}) {
        auto g = sim::make(name, 7);
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(g->ticks, 0);
        EXPECT_FALSE(g->over);
    }
    for (const char* name : {"Eel", "", "eel ", "pool"}) EXPECT_FALSE(sim::make(name, 7)) << name;
    EXPECT_EQ(sim::make("eel", 7)->rng, 7u + 0x6D2B79F5u);
    EXPECT_EQ(sim::make("stacker", 7)->rng, 7u);
    EXPECT_EQ(sim::make("pinball", 7)->rng, 7u);  // serving draws nothing
}

TEST(ArcadeGenerator, SameSeedAndInputsGiveTheSameGame) {
    auto a = sim::make("invaders", 99), b = sim::make("invaders", 99);
    for (int t = 0; t < 3000 && !a->over; ++t) {
        if (t % 40 == 0) {
            a->input("fire", 0, 0);
            b->input("fire", 0, 0);
        }
        a->tick();
        b->tick();
        ASSERT_EQ(a->rng, b->rng) << t;
        ASSERT_EQ(a->score(), b->score()) << t;
        ASSERT_EQ(a->over, b->over) << t;
    }
}

TEST(ArcadeNumbers, FloorTruncationSquareRootAndSaturation) {
    EXPECT_EQ(sim::floorDiv(-5, 14), -1);
    EXPECT_EQ(sim::floorDiv(-14, 14), -1);
    EXPECT_EQ(sim::floorDiv(-15, 14), -2);
    EXPECT_EQ(sim::floorDiv(5, 14), 0);
    EXPECT_EQ(sim::rem(0xFFFFFFFFu, 41) - 20, int64_t(0xFFFFFFFFu % 41) - 20);  // no wrap
    for (int64_t n : {0LL, 1LL, 2LL, 3LL, 4LL, 15LL, 16LL, 17LL, 672399LL, 999999999999LL,
                      (1LL << 52) + 1, 4611686014132420609LL})
        EXPECT_TRUE(sim::isqrt(n) * sim::isqrt(n) <= n &&
                    (sim::isqrt(n) + 1) * (sim::isqrt(n) + 1) > n) << n;
    EXPECT_EQ(sim::isqrt(-5), 0);
    constexpr int64_t lo = std::numeric_limits<int64_t>::min();
    constexpr int64_t hi = std::numeric_limits<int64_t>::max();
    const std::pair<double, int64_t> conversions[] = {
        {3.9, 3}, {-3.9, -3}, {-0.5, 0}, {1e19, hi}, {-1e19, lo}, {9223372036854775808.0, hi},
        {-9223372036854775808.0, lo}, {INFINITY, hi}, {-INFINITY, lo}, {NAN, 0}};
    for (const auto& [x, expected] : conversions) EXPECT_EQ(sim::toInt64(x), expected) << x;
}

TEST(ArcadeSimCheck, SeedsTakeTheirLowBitsAfterSaturating) {
    const std::string five = chompRun("5");
    EXPECT_NE(five, chompRun("6"));  // the run depends on the seed at all
    EXPECT_EQ(chompRun("4294967301"), five);
    EXPECT_EQ(chompRun("5.99"), five);
    EXPECT_EQ(chompRun("-1"), chompRun("4294967295"));
    EXPECT_EQ(chompRun("true"), chompRun("1"));
    EXPECT_EQ(chompRun("false"), chompRun("0"));
    EXPECT_EQ(chompRun("\"5\""), chompRun("0"));
    EXPECT_EQ(chompRun("null"), chompRun("0"));
    // Beyond the signed 64-bit range the seed saturates first: 2^63 - 1 has low bits 2^32 - 1.
    EXPECT_EQ(chompRun("1e30"), chompRun("4294967295"));
    EXPECT_EQ(chompRun("-1e30"), chompRun("0"));
}

TEST(ArcadeSimCheck, EntriesApplyStrictlyInOrder) {
    // A stacker never pressed runs its full length.
    EXPECT_EQ(check(R"({"id":"stacker","seed":1})"), "score 0 ticks 7200");
    EXPECT_EQ(check(R"({"id":"stacker","seed":1,"inputs":{"0":[0,"press"]}})"),
              "score 0 ticks 7200");
    // The tick-10 entry waits behind the tick-100 one and then applies at once, at 100,
    // within the first roll's cooldown, so only one ball is rolled.
    const std::string late =
        check(R"({"id":"skee","inputs":[[100,"roll",0,69],[10,"roll",0,69]]})");
    EXPECT_EQ(late, check(R"({"id":"skee","inputs":[[100,"roll",0,69],[100,"roll",0,69]]})"));
    EXPECT_EQ(late, check(R"({"id":"skee","inputs":[[100,"roll",0,69]]})"));
    EXPECT_NE(late, check(R"({"id":"skee","inputs":[[10,"roll",0,69],[100,"roll",0,69]]})"));
    // Ticks and values truncate toward zero; a tick that is no number counts as 0.
    EXPECT_EQ(check(R"({"id":"skee","inputs":[[100.9,"roll",0.7,69.9],[10,"roll",0,69]]})"),
              late);
    EXPECT_EQ(check(R"({"id":"stacker","inputs":[["30","press"],[true,"press"]]})"),
              "score 1 ticks 0");  // both at tick 0: the second press misses
    // A tick far ahead holds everything after it back for good.
    EXPECT_EQ(check(R"({"id":"stacker","inputs":[[1e300,"press"],[0,"press"]]})"),
              "score 0 ticks 7200");
}

TEST(ArcadeSimCheck, ActionsThatAreNoTextAndUnknownGamesChangeNothing) {
    const std::string quiet = check(R"({"id":"skee","seed":3})");
    EXPECT_EQ(quiet, "score 0 ticks 9000");
    EXPECT_EQ(check(R"({"id":"skee","seed":3,"inputs":[[0,5,0,69],[0,null,0,69],[0],5,"x"]})"),
              quiet);
    EXPECT_NE(check(R"({"id":"skee","seed":3,"inputs":[[0,"roll",0,69]]})"), quiet);
    for (const char* c : {R"({"id":"Eel","seed":1})", R"({"seed":1})", R"({"id":5})", "[]",
                          "null", R"({"id":"pool"})"})
        EXPECT_EQ(check(c), "no game") << c;
    // Values beyond the 64-bit range saturate and are then out of range, not wrapped.
    EXPECT_EQ(check(R"({"id":"skee","inputs":[[0,"roll",1.8446744073709552e19,69]]})"),
              "score 0 ticks 9000");
}

}  // namespace
