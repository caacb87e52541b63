// Aiming and shooting: the power wave and the shot's rounding, the aim throttle, the arrow keys
// and Space through a headless GUI frame, the starting aim and the aim guide's prediction.
#include <cmath>

#include "game/pool/fixture.h"
#include "imgui.h"
#include "interface/kit.h"

namespace {

namespace pool = game::pool;
using pooltest::Pool;

// Converts the aim vector to degrees with atan2, so (1, 0) reads 0 and a positive dy reads as a
// positive angle.
double degreesOfAim() { return std::atan2(pool::aim.dy, pool::aim.dx) * 180 / 3.141592653589793; }

TEST_F(Pool, TheChargeSweepsUpAndDownAndTheShotIsRoundedToThreeDecimals) {
    myShot();
    const double start = state().now;
    struct Case {
        // The power rises over 1800 ms and falls back over the next 1800, so 3600 ms is the 0.03
        // floor and 4500 ms repeats the 900 ms value.
        double ms, power;
    } wave[] = {{900, 0.5}, {1800, 1}, {2700, 0.5}, {3600, 0.03}, {3600 + 900, 0.5}};
    for (const Case& c : wave) {
        // Each case clears the charge and rewinds the clock, so every sample is timed from its own
        // fresh start.
        pool::aim.charging = false;
        state().now = start;
        pool::startCharge(false);
        ASSERT_TRUE(pool::aim.charging);
        EXPECT_TRUE(state().people[7].holding);
        state().now = start + c.ms;
        EXPECT_NEAR(pool::power(), c.power, 1e-12) << c.ms;
    }
    // The release comes after the last case, 4500 ms in, so the power sent is 0.5.
    pool::shoot();
    EXPECT_FALSE(pool::aim.charging);
    EXPECT_FALSE(state().people[7].holding);
    json::Value m = last();
    EXPECT_EQ(m.get("t").str(), "poolShoot");
    EXPECT_EQ(m.get("table").str(), "t1");
    EXPECT_EQ(m.get("power").num(), 0.5);
    // myShot puts the cue at (12, 12) and ball 1 at (36, 12), so the starting aim is straight
    // along +x.
    EXPECT_EQ(m.get("dir").at(0).num(), 1) << "the aim toward ball 1";

    state().now = start;
    pool::startCharge(true);
    // 0.12345 of the rising half gives power 0.12345, and the message carries it rounded to 0.123.
    state().now = start + 0.12345 * 1800;
    pool::shoot();
    EXPECT_EQ(last().get("power").num(), 0.123);

    // A charge whose turn ends before the release sends nothing.
    pool::startCharge(false);
    // The charge begun just above belongs to Ann's turn. Giving Bob the turn makes the release
    // send nothing and clears the charge.
    myShot(8);
    const size_t before = sent.size();
    pool::shoot();
    EXPECT_EQ(sent.size(), before);
    EXPECT_FALSE(pool::aim.charging);
    pool::startCharge(false);
    EXPECT_FALSE(pool::aim.charging) << "no charge outside my shot";
}

TEST_F(Pool, AimMessagesWaitForTheThrottle) {
    data::store("pool", R"({"aimMs":120})");
    myShot();
    pool::rotateAim(10);
    ASSERT_EQ(sent.size(), 1u);
    const json::Value m = last();
    EXPECT_EQ(m.get("t").str(), "poolAim");
    EXPECT_EQ(m.get("power").num(), 0);
    EXPECT_NEAR(std::hypot(m.get("dir").at(0).num(), m.get("dir").at(1).num()), 1, 1e-12);
    // After a sent aim, the next one goes out at +150 ms and not at +149. The call in between
    // turns the aim without sending.
    state().now += 149;
    pool::rotateAim(10);
    EXPECT_EQ(sent.size(), 1u);
    state().now += 1;
    pool::rotateAim(10);
    EXPECT_EQ(sent.size(), 2u);
    // Three turns of 10 degrees from 0 give 30. The unsent middle turn still counts.
    EXPECT_NEAR(degreesOfAim(), 30, 1e-9) << "every turn counts, sent or not";
}

TEST_F(Pool, ArrowKeysTurnTheAimAndSpaceShoots) {
    kit::Kit gui;
    myShot();
    ImGuiIO& io = ImGui::GetIO();
    // The pointer sits far off screen so no bar button is hit. Only keys act, with 16 ms per
    // frame.
    const auto frame = [&] {
        gui.frame(-1e9f, -1e9f, false);
        state().now += 16;
        pool::tick();
    };
    io.AddKeyEvent(ImGuiKey_LeftArrow, true);
    frame();
    // One frame with Left held turns the aim by -1.2 degrees. Shift with Down turns it back by
    // 0.15, to -1.05.
    EXPECT_NEAR(degreesOfAim(), -1.2, 1e-9);
    io.AddKeyEvent(ImGuiKey_LeftArrow, false);
    frame();
    io.AddKeyEvent(ImGuiMod_Shift, true);
    io.AddKeyEvent(ImGuiKey_DownArrow, true);
    frame();
    EXPECT_NEAR(degreesOfAim(), -1.05, 1e-9);
    io.AddKeyEvent(ImGuiKey_DownArrow, false);
    io.AddKeyEvent(ImGuiMod_Shift, false);
    frame();

    // Nothing while a text field has the keyboard.
    io.AddKeyEvent(ImGuiKey_RightArrow, true);
    gui.frame(-1e9f, -1e9f, false);
    // Typing is flagged after the GUI frame and before the tick, so the held Right arrow is
    // ignored and the angle stays at -1.05.
    ui::setTyping();
    state().now += 16;
    pool::tick();
    EXPECT_NEAR(degreesOfAim(), -1.05, 1e-9);
    io.AddKeyEvent(ImGuiKey_RightArrow, false);
    frame();

    sent.clear();
    io.AddKeyEvent(ImGuiKey_Space, true);
    frame();
    EXPECT_TRUE(pool::aim.charging);
    // A Space press starts a keyboard charge. Its release on the next frame shoots.
    EXPECT_TRUE(pool::aim.byKeyboard);
    io.AddKeyEvent(ImGuiKey_Space, false);
    frame();
    EXPECT_FALSE(pool::aim.charging);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(last().get("t").str(), "poolShoot");
}

TEST_F(Pool, TheStartingAimPointsAtTheNearestBallOfMyGroup) {
    struct Case {
        const char* group;
        const char* balls;
        double dx, dy;
    } cases[] = {
        // Solids: the eight (distance 5) beats the solid (6); the stripe (1) does not count.
        {"solids", R"([{"n":0,"x":10,"y":10},{"n":9,"x":11,"y":10},{"n":2,"x":10,"y":16},
                       {"n":8,"x":10,"y":5}])", 0, -5},
        // Open groups: the nearest object ball, the earlier one on a tie.
        {"", R"([{"n":0,"x":10,"y":10},{"n":9,"x":12,"y":10},{"n":2,"x":8,"y":10}])", 2, 0},
        // The last cue ball on the table counts; pocketed balls do not.
        {"", R"([{"n":0,"x":1,"y":1},{"n":4,"x":20,"y":10,"in":true},{"n":0,"x":10,"y":10},
                 {"n":5,"x":10,"y":13}])", 0, 3},
        {"stripes", R"([{"n":0,"x":10,"y":10}])", 1, 0},
        {"", R"([{"n":3,"x":10,"y":10}])", 1, 0},
    };
    for (const Case& c : cases) {
        // Builds a table record with Ann (id 7) seated in the case's group. An empty group gives
        // an open table.
        const json::Value r = json::parse(std::string(R"({"seats":[{"id":7,"group":")") +
                                          c.group + R"("}],"balls":)" + c.balls + "}");
        const auto [dx, dy] = pool::defaultAim(r);
        // The expected values are exact and not unit length: defaultAim returns the raw offset
        // from the cue, such as (0, -5), and (1, 0) when there is no target or no cue.
        EXPECT_EQ(dx, c.dx) << c.balls;
        EXPECT_EQ(dy, c.dy) << c.balls;
    }
}

TEST_F(Pool, ThePredictionFindsTheFirstBallOrTheCushionLine) {
    const std::vector<game::pool::Ball> balls = {
        {0, 10, 12, false}, {3, 20, 12.5, false}, {4, 30, 12, false}, {5, 15, 12, true}};
    // Ball 5 is pocketed and skipped. Ball 3 sits 0.5 off the line, so the ghost stops at x = 20 -
    // sqrt(2.4² - 0.5²), where the centres are 2.4 apart.
    pool::Prediction p = pool::predict(balls, 5, 0);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.target, 3);
    EXPECT_NEAR(p.x, 10 + 10 - std::sqrt(5.76 - 0.25), 1e-12);
    EXPECT_EQ(p.y, 12);
    EXPECT_NEAR(std::hypot(p.nx, p.ny), 1, 1e-12);
    EXPECT_NEAR(std::hypot(20 - p.x, 12.5 - p.y), 2.4, 1e-12) << "the balls just touch";

    // Missing everything: the ghost ball stops on the first cushion line, even at a mouth.
    p = pool::predict(balls, 0, -1);
    EXPECT_EQ(p.target, -1);
    EXPECT_EQ(p.x, 10);
    EXPECT_NEAR(p.y, 1.2, 1e-12);
    // Direction (1, 1) from (24, 12) reaches y 22.8 after 10.8 units, so x is 34.8.
    p = pool::predict({{0, 24, 12, false}}, 1, 1);
    EXPECT_NEAR(p.x, 34.8, 1e-9);
    EXPECT_NEAR(p.y, 22.8, 1e-9);
    // With no ball numbered 0 there is no cue, so nothing is found.
    EXPECT_FALSE(pool::predict({{1, 24, 12, false}}, 1, 0).found);
}

}  // namespace

namespace {

TEST_F(Pool, ClosingTheWatchPageDropsTheChargeWithoutAShot) {
    myShot();
    ASSERT_TRUE(game::isPageOpen(pool::watchPage())) << "seated: the page opened";
    pool::startCharge(false);
    pool::aim.rotateDir = 1;
    ASSERT_TRUE(state().people[7].holding);
    // Closing the watch page clears the charge, the turning direction, Ann's holding flag and the
    // watched table. A later shoot then has nothing to send.
    game::closePage();
    EXPECT_FALSE(pool::aim.charging);
    EXPECT_EQ(pool::aim.rotateDir, 0);
    EXPECT_FALSE(state().people[7].holding);
    EXPECT_EQ(pool::watched, "");
    const size_t before = sent.size();
    pool::shoot();
    EXPECT_EQ(sent.size(), before);
}

}  // namespace
