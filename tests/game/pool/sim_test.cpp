// The pool shot simulation: cushions, pockets and mouths, the power range, overlaps, the step
// limit, the choice of cue ball, the ball-list reader, and the console's answer lines checked
// byte for byte against the town server's own simulation over generated shots and over cases
// written from the rules for reading a shot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "data/json.h"
#include "game/pool/sim.h"

namespace {

using game::pool::Ball;
using game::pool::simulate;

// The positions of ball k over the frames of a run.
std::vector<std::pair<float, float>> track(const game::pool::SimResult& r, size_t k) {
    std::vector<std::pair<float, float>> out;
    for (const auto& f : r.frames) out.push_back({f[2 * k], f[2 * k + 1]});
    return out;
}

TEST(PoolSim, ACueBallReflectsAtTheFootCushionAndRollsBack) {
    const auto r = simulate({{0, 40, 12, false}}, 1, 0, 1, 1);
    const auto t = track(r, 0);
    float most = 0;
    size_t turn = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].second, 12.0f) << "vy stays 0 through the bounce";
        if (t[i].first > most) most = t[i].first, turn = i;
    }
    EXPECT_LT(most, 46.8f);
    ASSERT_GT(turn, 2u);
    ASSERT_LT(turn + 3, t.size());
    // Speeds just before and just after the bounce: reversed and scaled by about 0.76.
    const double before = t[turn - 1].first - t[turn - 2].first;
    const double after = t[turn + 2].first - t[turn + 3].first;
    EXPECT_NEAR(after / before, 0.76, 0.02);
    EXPECT_LT(r.after[0].x, 46.8);
    EXPECT_FALSE(r.after[0].in);
}

TEST(PoolSim, PocketsCaptureStrictlyWithinTheirRadius) {
    // Still balls are tested against the pockets in the very first step.
    struct Case {
        double x, y;
        bool in;
    } cases[] = {
        {2.39, 0, true},    {2.4, 0, false},     // corner pocket (0, 0), radius 2.4
        {45.61, 24, true},  {45.59, 24, false},   // corner pocket (48, 24)
        {24, 1.59, true},   {24, 1.6, false},    // side pocket (24, -0.5), radius 2.1
        {24, 22.41, true},  {24, 22.4, false},   // side pocket (24, 24.5)
    };
    for (const Case& c : cases) {
        const auto r = simulate({{0, 12, 12, false}, {3, c.x, c.y, false}}, 0, 0, 1, 4);
        ASSERT_EQ(r.after.size(), 2u);
        EXPECT_EQ(r.after[1].in, c.in) << c.x << "," << c.y;
        EXPECT_EQ(r.durationMs, 0);
        EXPECT_EQ(r.frames.back()[2], c.in ? -99.0f : static_cast<float>(c.x));
    }
}

TEST(PoolSim, ABallInASideMouthCrossesTheCushionLineAndLeavesTheTable) {
    // x 21.8 is inside the side mouth (21.7..26.3) but 2.2 from the side pocket's centre, out of
    // its 2.1 reach; x 21.6 is outside the mouth and bounces off the cushion.
    const auto out = simulate({{0, 21.8, 12, false}}, 0, -1, 1, 4);
    EXPECT_TRUE(out.after[0].in);
    bool below = false;
    for (const auto& f : out.frames) below = below || (f[1] < 0 && f[1] > -50);
    EXPECT_TRUE(below) << "frames show the ball beyond the cushion line before it is gone";
    EXPECT_EQ(out.frames.back()[0], -99.0f);

    const auto kept = simulate({{0, 21.6, 12, false}}, 0, -1, 1, 4);
    EXPECT_FALSE(kept.after[0].in);
    for (const auto& f : kept.frames) EXPECT_GE(f[1], 1.2f);
}

TEST(PoolSim, PowerIsClampedIntoItsRange) {
    const std::vector<Ball> balls = {{0, 10, 12, false}};
    const auto at = [&](double p) { return simulate(balls, 3, 0, p, 1); };
    EXPECT_EQ(at(0).frames, at(0.03).frames);
    EXPECT_EQ(at(-4).frames, at(0.03).frames);
    EXPECT_EQ(at(2).frames, at(1).frames);
    // The first step moves the cue ball at nearly its starting speed: 4.5 and 150 units/s.
    EXPECT_NEAR((at(0).frames[1][0] - 10) * 480, 4.5, 0.03);
    EXPECT_NEAR((at(2).frames[1][0] - 10) * 480, 150, 0.2);
}

TEST(PoolSim, OverlapsArePushedApartInPairOrderWithoutCountingAsMovement) {
    // Two balls at one point neither collide nor separate; an overlapping pair is pushed to 2.4
    // apart; balls 2.4 or more apart are not touched.
    const auto r = simulate({{0, 8, 12, false}, {1, 30, 12, false}, {2, 30, 12, false},
                             {3, 20, 6, false}, {4, 21, 6, false}, {5, 20, 18, false},
                             {6, 22.4, 18, false}},
                            0, 0, 1, 4);
    EXPECT_EQ(r.durationMs, 0);
    ASSERT_EQ(r.frames.size(), 3u) << "first frame, step 0, the closing frame";
    const std::vector<std::pair<double, double>> want = {
        {8, 12}, {30, 12}, {30, 12}, {19.3, 6}, {21.7, 6}, {20, 18}, {22.4, 18}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(r.after[i].x, want[i].first) << i;
        EXPECT_DOUBLE_EQ(r.after[i].y, want[i].second) << i;
    }
    // Three in a row: pair (a, b) moves b before pair (b, c) sees it.
    const auto three = simulate({{0, 8, 12, false}, {1, 30, 12, false}, {2, 31, 12, false},
                                 {3, 32, 12, false}},
                                0, 0, 1, 4);
    EXPECT_NEAR(three.after[1].x, 29.3, 1e-12);
    EXPECT_NEAR(three.after[2].x, 31.7 - 1.05, 1e-12);
    EXPECT_NEAR(three.after[3].x, 32 + 1.05, 1e-12);
}

TEST(PoolSim, ALoneBallSlowsByItsRollingLossAndStops) {
    const auto r = simulate({{0, 4, 12, false}}, 1, 0, 0.1, 1);  // 15 units/s
    // ds/dt = -(0.12 s + 6), so s = 65 e^(-0.12 t) - 50: it stops after ln(65 / 50) / 0.12 s,
    // having rolled (15 - 6 t) / 0.12 units.
    const double t = std::log(65.0 / 50.0) / 0.12;
    EXPECT_NEAR(r.durationMs, t * 1000, 10);  // it stops at 0.04, about 7 ms early
    EXPECT_NEAR(r.after[0].x - 4, (15 - 6 * t) / 0.12, 0.05);
    // One frame per step 0..M, M = the duration in steps, plus the first and the closing one.
    EXPECT_EQ(r.frames.size(), static_cast<size_t>(r.durationMs * 0.48 + 0.5) + 3);
}

TEST(PoolSim, AShotStillMovingAtTheStepLimitEndsAt14000Ms) {
    // Only a direction that is not a number keeps a ball "moving" this long.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto r = simulate({{0, 10, 12, false}}, nan, 0, 1, 4);
    EXPECT_EQ(r.durationMs, 14000);
    EXPECT_EQ(r.frames.size(), 1682u);
    EXPECT_EQ(r.frameMs, (4 * (1.0 / 480)) * 1000);
}

TEST(PoolSim, TheFirstBallNumberedZeroIsTheCue) {
    // The second n 0 is an object ball; a cue already in still counts as the cue and does not
    // move; without any n 0 nothing is simulated.
    const auto two = simulate({{5, 30, 6, false}, {0, 10, 12, false}, {0, 20, 12, false}},
                              1, 0, 1, 4);
    EXPECT_GT(two.after[2].x, 20) << "the cue ball knocked the second n 0 along";
    EXPECT_DOUBLE_EQ(two.after[0].x, 30);

    const auto pocketed = simulate({{0, 10, 12, true}, {0, 20, 12, false}}, 1, 0, 1, 4);
    EXPECT_EQ(pocketed.durationMs, 0);
    EXPECT_DOUBLE_EQ(pocketed.after[1].x, 20);

    const auto none = simulate({{1, 10, 12, false}}, 1, 0, 1, 4);
    EXPECT_EQ(none.frames.size(), 1u);
    EXPECT_TRUE(none.after.empty());
    EXPECT_EQ(none.durationMs, 0);
    EXPECT_EQ(game::pool::simCheck(json::parse(R"({"kind":"pool","before":[{"n":2}]})")), "ms 0");
}

TEST(PoolSim, BallListsAreReadTotallyAndCutAtSixteen) {
    const auto b = game::pool::parseBalls(json::parse(
        R"([{"n":3.9,"x":true,"y":"2","in":1}, 7, {"n":"1","x":1e999,"y":-2.5,"in":"yes"},
            {"n":-2.5,"in":false}])"));
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].n, 3);
    EXPECT_EQ(b[0].x, 1);
    EXPECT_EQ(b[0].y, 0);
    EXPECT_TRUE(b[0].in);
    EXPECT_EQ(b[1].n, 0) << "a non-object reads as a cue ball at the origin";
    EXPECT_EQ(b[2].n, 0);
    EXPECT_EQ(b[2].x, std::numeric_limits<double>::infinity()) << "off the table";
    EXPECT_EQ(b[2].y, -2.5);
    EXPECT_FALSE(b[2].in);
    EXPECT_EQ(b[3].n, -2);
    EXPECT_TRUE(game::pool::parseBalls(json::parse(R"({"n":1})")).empty());

    std::string many = "[";
    for (int i = 0; i < 40; ++i) many += std::string(i ? "," : "") + "{\"n\":" + std::to_string(i) + "}";
    const auto cut = game::pool::parseBalls(json::parse(many + "]"));
    ASSERT_EQ(cut.size(), 16u);
    EXPECT_EQ(cut.back().n, 15);
}

// The town server's answer lines for the given cases (a JSON array), one per case.
std::vector<std::string> serverLines(const std::string& cases) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TC_BINARY_DIR) / "tests" / "pool_simcheck";
    fs::create_directories(dir);
    const std::string in = (dir / "written.json").string(), out = (dir / "written.txt").string();
    std::ofstream(in) << cases;
    const std::string cmd = "python3 '" TC_SOURCE_DIR "/tests/server/pool_sim.py' --answer '" + in +
                            "' '" + out + "'";
    std::vector<std::string> lines;
    if (std::system(cmd.c_str()) != 0) return lines;
    std::ifstream l(out);
    for (std::string line; std::getline(l, line);) lines.push_back(line);
    return lines;
}

// Each shot as a message may carry it beside the same shot written plainly, read by the rules:
// a number as it is, a boolean 0 or 1, anything else 0; the power clamped into 0.03..1 (so an
// infinity is full or least power); an infinite direction element 0; a ball at an infinite
// position off the table; "n" truncated; "in" true or a non-zero number. The client and the
// town server give the plain shot's line for both.
TEST(PoolSim, BothSimulationsReadAShotByTheRules) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"power":1e999,"dir":[1,0],"before":[{"n":0,"x":10,"y":12}]})",
         R"({"power":1,"dir":[1,0],"before":[{"n":0,"x":10,"y":12}]})"},
        {R"({"power":-1e999,"dir":[1,0],"before":[{"n":0,"x":10,"y":12}]})",
         R"({"power":0.03,"dir":[1,0],"before":[{"n":0,"x":10,"y":12}]})"},
        {R"({"power":true,"dir":[true,"1"],"before":[{"n":0,"x":10,"y":12}]})",
         R"({"power":1,"dir":[1,0],"before":[{"n":0,"x":10,"y":12}]})"},
        {R"({"power":"full","dir":[1e999,1],"before":[{"n":0,"x":10,"y":12}]})",
         R"({"power":0,"dir":[0,1],"before":[{"n":0,"x":10,"y":12}]})"},
        {R"({"power":0.5,"dir":[1],"before":[{"n":0.9,"x":10,"y":12},{"n":8.7,"x":1e999,"y":5}]})",
         R"({"power":0.5,"dir":[1,0],"before":[{"n":0,"x":10,"y":12},{"n":8,"x":60,"y":5}]})"},
        {R"({"power":0.6,"dir":[1,0.2],"before":[{"n":0,"x":10,"y":true},{"n":3,"x":30,"y":13,"in":2}]})",
         R"({"power":0.6,"dir":[1,0.2],"before":[{"n":0,"x":10,"y":1},{"n":3,"x":30,"y":13,"in":true}]})"},
    };
    std::string all = "[";
    for (const auto& [sent, plain] : cases) all += std::string(all.size() > 1 ? "," : "") + sent + "," + plain;
    const std::vector<std::string> server = serverLines(all + "]");
    ASSERT_EQ(server.size(), 2 * std::size(cases));
    size_t i = 0;
    for (const auto& [sent, plain] : cases) {
        const std::string want = game::pool::simCheck(json::parse(plain));
        EXPECT_EQ(game::pool::simCheck(json::parse(sent)), want) << sent;
        EXPECT_EQ(server[2 * i], want) << sent;
        EXPECT_EQ(server[2 * i + 1], want) << plain;
        ++i;
    }
    // The full-power shot is not the least one.
    EXPECT_NE(server[0], server[2]);
}

TEST(PoolSim, SimCheckLinesMatchTheServersSimulation) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TC_BINARY_DIR) / "tests" / "pool_simcheck";
    fs::create_directories(dir);
    const std::string cases = (dir / "cases.json").string(), lines = (dir / "lines.txt").string();
    const std::string cmd = "python3 '" TC_SOURCE_DIR "/tests/server/pool_sim.py' --generate 300 "
                            "--seed 34 '" + cases + "' '" + lines + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream c(cases), l(lines);
    std::stringstream text;
    text << c.rdbuf();
    const json::Value all = json::parse(text.str());
    ASSERT_EQ(all.size(), 300u);
    std::string want;
    size_t i = 0, moving = 0, pocketed = 0;
    for (const json::Value& one : all.items()) {
        ASSERT_TRUE(std::getline(l, want));
        const std::string got = game::pool::simCheck(one);
        EXPECT_EQ(got, want) << "case " << i;
        moving += want.rfind("ms 0", 0) != 0;
        pocketed += want.find(" in") != std::string::npos;
        ++i;
    }
    // The generated shots exercise collisions and pockets, not only still tables.
    EXPECT_GT(moving, 200u);
    EXPECT_GT(pocketed, 40u);
}

}  // namespace
