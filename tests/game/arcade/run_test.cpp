// The arcade run: the countdown and the fixed-step driver, catching up after a stall, inputs
// waiting for a tick, the thinning of paddle moves, the log cap, the log's wire form, the run
// states with both time-outs and the messages for another game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/json.h"
#include "game/arcade/games.h"
#include "game/arcade/run.h"
#include "game/state.h"
#include "game/town/walk.h"

namespace {

namespace arcade = game::arcade;
using game::state;

// Town messages land in sent. The frame clock starts at 1000, so a go arriving now counts down to
// 2600.
struct RunTest : ::testing::Test {
    std::vector<std::string> sent;
    void SetUp() override {
        game::townSentCapture = &sent;
        arcade::clearRun();
        arcade::cabinet() = arcade::Cabinet{};
        state.now = 1000;
    }
    void TearDown() override {
        game::townSentCapture = nullptr;
        arcade::cabinet() = arcade::Cabinet{};
    }
    // Opens the cabinet of that game and lets "arcadeGo" arrive at frame clock 1000.
    arcade::Run& go(const std::string& game, int seed = 5, int id = 77) {
        // The game is set first: onGo ignores a message for any other game.
        arcade::cabinet().game = game;
        arcade::onGo(json::parse(R"({"game":")" + game + R"(","best":3,"board":[],"seed":)" +
                                 std::to_string(seed) + R"(,"id":)" + std::to_string(id) + "}"));
        return *arcade::cabinet().run;
    }
    int runState() const { return arcade::cabinet().state; }
};

TEST_F(RunTest, CountdownThenOneTickPerSixtiethFromTheStart) {
    arcade::Run& r = go("eel");
    EXPECT_EQ(runState(), arcade::Countdown);
    // 1000 plus a 1600 ms countdown. Tick 0 falls at the start, and 2617 is 17 ms later, past one
    // sixtieth of a second, so one tick has run.
    EXPECT_EQ(r.start, 2600);
    arcade::drive(2599);
    EXPECT_EQ(runState(), arcade::Countdown);
    arcade::drive(2600);
    EXPECT_EQ(runState(), arcade::Running);
    EXPECT_EQ(r.game->ticks, 0);
    arcade::drive(2617);
    EXPECT_EQ(r.game->ticks, 1);
}

TEST_F(RunTest, AStallRunsSixHundredTicksAFrameThenCatchesUp) {
    arcade::Run& r = go("stacker");
    arcade::drive(2600);
    arcade::drive(2600 + 15000);
    // 15000 ms would be 900 ticks, but one drive runs at most 600. The next frame's target, 906,
    // is only 306 ahead, so the run fully catches up.
    EXPECT_EQ(r.game->ticks, 600);
    arcade::drive(2600 + 15100);
    EXPECT_EQ(r.game->ticks, 906);  // floor(15.1 * 60)
}

TEST_F(RunTest, InputsOfAFrameWithoutATickApplyBeforeTheNextTick) {
    arcade::Run& r = go("eel");
    arcade::drive(2600);
    arcade::drive(2617);  // tick 1 done
    arcade::queueInput("dir", {2});
    // At 20 ms the target is floor(1.2) = 1 tick, so the input waits in pending. By 2650 the
    // target is 3, and the input is applied and logged before tick 1 runs.
    arcade::drive(2620);  // target still 1: nothing runs
    EXPECT_EQ(r.pending.size(), 1u);
    EXPECT_TRUE(r.log.empty());
    arcade::drive(2650);  // target 3
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].tick, 1);
    EXPECT_TRUE(r.pending.empty());
    EXPECT_EQ(static_cast<game::arcade::sim::Eel&>(*r.game).want, 2);
}

TEST_F(RunTest, PaddleMovesAreThinnedByTicksAndDistance) {
    arcade::Run& r = go("bricks");
    arcade::drive(2600);
    // Each case: the tick at which the "x" is applied, its value, whether the log keeps it.
    struct Case { int64_t tick, x; bool kept; };
    // The test expects each move to be weighed against the earlier kept one by ticks and distance.
    // 81 is one pixel after 10 ticks and is dropped. 90 is ten pixels away and kept. 95 two ticks
    // later is dropped, but kept five ticks after 112.
    const Case cases[] = {{100, 80, true}, {110, 81, false}, {112, 90, true}, {114, 95, false},
                          {117, 95, true}};
    for (const Case& k : cases) {
        // Run up to the tick just before k.tick, then queue and apply at k.tick.
        arcade::drive(2600 + double(k.tick) * 1000 / 60 + 1);
        ASSERT_EQ(r.game->ticks, k.tick);
        const size_t before = r.log.size();
        arcade::queueInput("x", {k.x});
        arcade::drive(2600 + double(k.tick + 1) * 1000 / 60 + 1);
        EXPECT_EQ(r.log.size(), before + (k.kept ? 1 : 0)) << "x " << k.x << " at " << k.tick;
    }
    EXPECT_EQ(r.log.back().tick, 117);
    EXPECT_EQ(*r.lastPaddleX, 95);
}

TEST_F(RunTest, TheFirstPaddleMoveIsKeptEvenAtZero) {
    arcade::Run& r = go("bricks");
    arcade::drive(2600);
    // With no earlier move logged there is nothing to thin against, so even 0 is kept.
    arcade::queueInput("x", {0});
    arcade::drive(2617);
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].values, std::vector<int64_t>{0});
}

TEST_F(RunTest, AFullLogDropsLaterInputsInsteadOfApplyingThem) {
    arcade::Run& r = go("eel");
    arcade::drive(2600);
    // The filler entries only fill the log; none is applied to the game.
    r.log.resize(arcade::kLogLimit, arcade::Entry{0, "dir", {1}});
    arcade::queueInput("dir", {2});  // down: a turn the game would take
    arcade::drive(2617);
    EXPECT_EQ(r.log.size(), arcade::kLogLimit);
    // The eel keeps the want it had before, not the 2 queued past the cap.
    EXPECT_EQ(static_cast<game::arcade::sim::Eel&>(*r.game).want, 1);  // not applied either
}

TEST_F(RunTest, LogWireForm) {
    EXPECT_EQ(arcade::logText({}), "[]");
    // An entry is its tick, its action and its values; with no values only two elements remain.
    EXPECT_EQ(arcade::logText({{40, "launch", {}}}), R"([[40,"launch"]])");
    EXPECT_EQ(arcade::logText({{1234, "dir", {3}}, {812, "roll", {-7, 55}}}),
              R"([[1234,"dir",3],[812,"roll",-7,55]])");
}

TEST_F(RunTest, AnUntouchedStackerEndsAfterItsLastTickWithAnEmptyLog) {
    arcade::Run& r = go("stacker", 5, 12);
    arcade::drive(2600);
    // Each 5000 ms step runs at most 600 ticks, so the loop reaches tick 7200 over several calls.
    for (double t = 2600; r.game->ticks < 7200 && runState() == arcade::Running; t += 5000)
        arcade::drive(t);
    EXPECT_EQ(runState(), arcade::Ended);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), R"({"t":"arcadeEnd","id":12,"inputs":[]})");
    arcade::queueInput("press", {});  // after the end: dropped
    EXPECT_TRUE(r.pending.empty());
}

TEST_F(RunTest, RunStatesWithBothTimeOuts) {
    arcade::cabinet().game = "eel";
    arcade::start();
    EXPECT_EQ(runState(), arcade::StartSent);
    EXPECT_EQ(sent.back(), R"({"t":"arcadeStart","game":"eel"})");
    arcade::start();  // already asked: nothing more is sent
    EXPECT_EQ(sent.size(), 1u);
    // start was sent at clock 1000, and 5000 ms later it is still waiting. One millisecond more
    // and the cabinet falls back to Idle.
    arcade::timeOuts(6000);
    EXPECT_EQ(runState(), arcade::StartSent);
    arcade::timeOuts(6001);
    EXPECT_EQ(runState(), arcade::Idle);

    arcade::Run& r = go("eel", 9, 4);
    arcade::drive(2600);
    // The game is forced over to end the run without playing it.
    static_cast<game::arcade::sim::Eel&>(*r.game).over = true;
    arcade::drive(2617);
    EXPECT_EQ(runState(), arcade::Ended);
    // An ended run waits up to 10000 ms for its score before returning to Idle.
    arcade::timeOuts(2617 + 10000);
    EXPECT_EQ(runState(), arcade::Ended);
    arcade::timeOuts(2617 + 10001);
    EXPECT_EQ(runState(), arcade::Idle);
    EXPECT_TRUE(arcade::cabinet().run.has_value());  // the ended game stays drawn
}

TEST_F(RunTest, ASecondGoRestartsTheCountdownWithAnEmptyLog) {
    arcade::Run& r = go("eel", 5, 1);
    arcade::drive(2600);
    arcade::queueInput("dir", {2});
    arcade::drive(2617);
    state.now = 3000;
    // The same Run object is reused: r now carries id 2 and an empty log, and the countdown
    // restarts from 3000, giving 4600.
    go("eel", 6, 2);
    EXPECT_EQ(runState(), arcade::Countdown);
    EXPECT_EQ(r.id, 2);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.start, 4600);
    uint32_t seed = 6;
    // A new eel draws once from its seed, so rng should equal the seed 6 after one mulberry32
    // step.
    game::arcade::sim::mulberry32(seed);  // the eel places its first shrimp
    EXPECT_EQ(r.game->rng, seed);
}

TEST_F(RunTest, MessagesForAnotherGameOrAnUnknownGame) {
    arcade::Run& r = go("eel", 5, 1);
    arcade::onScore(json::parse(R"({"game":"bricks","score":9,"best":9})"));
    arcade::onBoard(json::parse(R"({"game":"bricks","board":[1],"best":9})"));
    // Without a game member the message is ignored like one for another game: best stays at the 3
    // from go.
    arcade::onGo(json::parse(R"({"best":9,"seed":1,"id":5})"));  // no game member
    EXPECT_EQ(runState(), arcade::Countdown);
    EXPECT_EQ(arcade::cabinet().best, 3);
    EXPECT_EQ(r.id, 1);

    arcade::cabinet().game = "nope";
    // For an unknown game onGo still takes best, but starts no run, so the old one keeps id 1 and
    // its state.
    arcade::onGo(json::parse(R"({"game":"nope","best":8,"board":[2],"seed":1,"id":5})"));
    EXPECT_EQ(arcade::cabinet().best, 8);
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(runState(), arcade::Countdown);
}

TEST_F(RunTest, ScoreKeepsTheBoardWithoutOneAndBoardClearsIt) {
    go("eel");
    arcade::onBoard(json::parse(R"({"game":"eel","board":[{"name":"Ann"}],"best":4})"));
    // A score without a board leaves the board as it was. A best beyond int range saturates to
    // INT32_MAX.
    arcade::onScore(json::parse(R"({"game":"eel","score":7,"best":1e300})"));
    EXPECT_EQ(runState(), arcade::Result);
    EXPECT_EQ(arcade::cabinet().board.size(), 1u);
    EXPECT_EQ(arcade::cabinet().best, INT32_MAX);  // saturated
    EXPECT_EQ(arcade::cabinet().result.get("score").num(), 7);
    // A board message without a board member clears the board to null.
    arcade::onBoard(json::parse(R"({"game":"eel","best":2})"));
    EXPECT_EQ(arcade::cabinet().board.kind, json::KindNull);
}

TEST(ArcadeSeed, NumbersBoolsAndOthers) {
    // 4294967301 is 2^32 + 5, so its low 32 bits give 5.
    EXPECT_EQ(arcade::seedOf(json::parse("4294967301")), 5u);  // low 32 bits
    EXPECT_EQ(arcade::seedOf(json::parse("-1")), 0xFFFFFFFFu);
    EXPECT_EQ(arcade::seedOf(json::parse("7.9")), 7u);
    EXPECT_EQ(arcade::seedOf(json::parse("true")), 1u);
    EXPECT_EQ(arcade::seedOf(json::parse("\"7\"")), 0u);
    // 1e300 first saturates to INT64_MAX and then keeps its low 32 bits.
    EXPECT_EQ(arcade::seedOf(json::parse("1e300")), uint32_t(uint64_t(INT64_MAX)));
}

}  // namespace
