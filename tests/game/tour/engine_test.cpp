/*
 * Drives the tutorial step queue through the shared Tour fixture. Steps are enqueued and then
 * polled by tick(), and the tests check how far one frame got through queuedSteps(), generation(),
 * backgroundSteps() and the talk box. The step builders (now, wait, talk, near, seq, all, walk,
 * together, speakStep) are also called straight as Step callables, where true means the step is
 * finished. Every test starts from SetUp's place: the citizen has id 57 and stands at (5,5),
 * state.now is 1000, and the texts are the fixture's self-naming strings.
 */
#include "game/talk/talk.h"
// The tour's step engine: how far one frame gets, restarts during a poll, the waiting steps and
// the steps whose figure is missing.
#include "game/tour/tour_fixture.h"

namespace {

using namespace game::tutorial;
using tourtest::Tour;
using world::Cell;
using game::state;

using Engine = Tour;

// "a" and "b" finish inside the first tick. The talk step opens the box and reports not done, so
// "c" stays queued. After closeTalk, the next tick finishes the talk and runs "c" in that same
// frame, which leaves the queue empty.
TEST_F(Engine, InstantStepsRunUpToTheFirstWaitingStepInOneFrame) {
    std::vector<std::string> done;
    enqueueStep(now([&] { done.push_back("a"); }));
    enqueueStep(now([&] { done.push_back("b"); }));
    enqueueStep(talk([] { return std::vector<std::string>{"hello"}; }));
    enqueueStep(now([&] { done.push_back("c"); }));
    tick();
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(line(), "hello");
    tick();
    EXPECT_EQ(done.size(), 2u) << "the talk waits for the box";
    closeTalk();
    tick();
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(queuedSteps(), 0u);
}

// The first step calls resetSteps while it is being polled, which raises generation() by exactly
// one. The same tick then goes on to the new queue's "new first", not to the old "old second",
// which is thrown away. Only the very long wait is left.
TEST_F(Engine, ARestartInsideAPollKeepsTheNewScriptsFirstStep) {
    std::vector<std::string> done;
    enqueueStep(now([&] {
        resetSteps();
        enqueueStep(now([&] { done.push_back("new first"); }));
        enqueueStep(wait(1e9));
    }));
    enqueueStep(now([&] { done.push_back("old second"); }));
    const int32_t before = generation();
    tick();
    EXPECT_EQ(generation(), before + 1);
    EXPECT_EQ(done, (std::vector<std::string>{"new first"})) << "polled in the same frame";
    EXPECT_EQ(queuedSteps(), 1u) << "only the wait is left";
}

// The 700 ms is counted from the first poll, at now 5000. At 5699 only 699 ms have passed, so the
// wait is still queued. At 5700 the full 700 ms have passed and it is done. A zero wait called
// directly is done on its first call.
TEST_F(Engine, WaitCountsFrameTimeFromItsFirstPoll) {
    enqueueStep(wait(700));
    state.now = 5000;
    tick();
    EXPECT_EQ(queuedSteps(), 1u) << "never done at its first poll";
    state.now = 5699;
    tick();
    EXPECT_EQ(queuedSteps(), 1u);
    state.now = 5700;
    tick();
    EXPECT_EQ(queuedSteps(), 0u);

    Step zero = wait(0.0);
    EXPECT_TRUE(zero());
}

// The cases show Manhattan distance within the radius. (6,4) gives 1+1=2 and counts as near. (7,4)
// gives 2+1=3 and does not, even though neither axis alone is more than 2. (5,8) gives 3 and does
// not.
TEST_F(Engine, NearCountsCellsInBothDirections) {
    struct Case { Cell at; bool near; };
    const Case cases[] = {{{7, 5}, true}, {{6, 4}, true}, {{7, 4}, false}, {{3, 5}, true},
                          {{5, 8}, false}, {{5, 5}, true}};
    for (const Case& c : cases) {
        me().setCell(c.at);
        EXPECT_EQ(near(Cell{5, 5}, 2)(), c.near) << c.at.col << "," << c.at.row;
    }
    state.people.clear();
    // With state.people cleared, the citizen cannot be found, so even radius 99 keeps returning
    // false.
    EXPECT_FALSE(near(Cell{5, 5}, 99)()) << "without the citizen's figure it keeps waiting";
}

// At now 0, the second sequence runs ++b and starts its 300 wait, and the first sequence starts
// its 100 wait. At 100, a becomes 1. At 400 both waits are over, but (0,0) is 10 cells from (5,5).
// At (5,6) the distance is 1, so all() returns true, and the unchanged counters show that finished
// children are not polled again. An empty seq or all is done at once.
TEST_F(Engine, AllOfTwoSequencesAndANearWaitsForEveryOneAndPollsNoneTwice) {
    int a = 0, b = 0;
    me().setCell({0, 0});
    Step both = all({seq({wait(100), now([&] { ++a; })}), seq({now([&] { ++b; }), wait(300)}),
                     near(Cell{5, 5}, 1)});
    state.now = 0;
    EXPECT_FALSE(both());
    EXPECT_EQ(b, 1);
    state.now = 100;
    EXPECT_FALSE(both());
    EXPECT_EQ(a, 1);
    state.now = 400;
    EXPECT_FALSE(both()) << "the citizen is still far away";
    me().setCell({5, 6});
    EXPECT_TRUE(both());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(seq({})());
    EXPECT_TRUE(all({})());
}

// A step whose figure cannot be found reports done on its first call and opens nothing.
TEST_F(Engine, StepsWhoseFigureIsMissingFinishAtOnce) {
    EXPECT_TRUE(speakStep("mabel", [] { return std::vector<std::string>{"x"}; })());
    EXPECT_FALSE(game::talking()) << "nobody of that id: no talk box";
    EXPECT_TRUE(walk(Cell{3, 3}, "xu")()) << "no such guest";
    EXPECT_TRUE(walk(Cell{3, 3}, "")()) << "no guide";
    EXPECT_TRUE(talk([] { return std::vector<std::string>{}; })()) << "no lines";
    EXPECT_TRUE(together("tutorial.nothing")());

    // A walk that has started is polled again after its guest is dropped, and it then ends instead
    // of waiting.
    addGuest("xu", {1, 1}, "dl");
    Step step = walk(Cell{8, 8}, "xu");
    EXPECT_FALSE(step()) << "the walk starts";
    EXPECT_FALSE(game::tutorial::findGuest("xu")->path.empty());
    dropGuest("xu");
    EXPECT_TRUE(step()) << "the guest was removed meanwhile";
}

// Cells (10,11) and (11,11) are walls in kPlace, so the path ends on an open cell at distance 1
// from the target.
TEST_F(Engine, AWalkFollowsAPathToTheNearestOpenCellAndEndsOnArrival) {
    spawnGuide({0, 0}, "dr");
    Step step = walk(Cell{11, 11}, "");  // a wall: the nearest open cell is taken
    EXPECT_FALSE(step());
    ASSERT_FALSE(state.guide->path.empty());
    const Cell end = state.guide->path.back();
    EXPECT_TRUE(state.map->walk.walkable(end.col, end.row));
    EXPECT_EQ(std::abs(end.col - 11) + std::abs(end.row - 11), 1);
    EXPECT_NEAR(state.guide->msPerCell, 2000.0 / 9, 1e-9);
    EXPECT_FALSE(step());
    arriveAll();
    EXPECT_TRUE(step());
    EXPECT_TRUE(walk(end, "")()) << "already there: done at once";
    // An unreachable target with extreme coordinates ends the step, and the guide stays on its
    // cell.
    EXPECT_TRUE(walk(Cell{INT32_MAX, INT32_MIN}, "")()) << "no way there: done without moving";
    EXPECT_EQ(state.guide->cell, end);
}

// Each mayor entry names a speaker key. "xu" takes its catalogue name N-xu and the first guest id,
// -200. "me" becomes the citizen (57), shown as "You". "lucian" is not present here, so it gets no
// figure. "didev" becomes the guide (-1). {name} is filled with Ann and {apt} with 257.
TEST_F(Engine, TogetherGivesEachLineItsSpeakerAndFillsTheTexts) {
    spawnGuide({1, 1}, "dr");
    addGuest("xu", {6, 4}, "ur");
    EXPECT_FALSE(together("tutorial.mayor")());
    const game::Talk& t = game::talkState();
    ASSERT_TRUE(t.open);
    EXPECT_EQ(t.lines, (std::vector<std::string>{"m1", "m2 Ann", "m3", "m4 257"}));
    ASSERT_EQ(t.speakers.size(), 4u);
    EXPECT_EQ(t.speakers[0].name, "N-xu");
    EXPECT_EQ(t.speakers[0].figure, std::optional<int32_t>(-200));
    EXPECT_EQ(t.speakers[1].title, "You");
    EXPECT_EQ(t.speakers[1].figure, std::optional<int32_t>(57));
    EXPECT_EQ(t.speakers[2].figure, std::nullopt) << "lucian is not here";
    EXPECT_EQ(t.speakers[3].name, "Didev");
    EXPECT_EQ(t.speakers[3].figure, std::optional<int32_t>(-1));
    EXPECT_EQ(game::tutorial::findGuest("xu")->facing, "ul") << "the guest turns to the citizen";
}

// A background step is polled on each tick beside a queue that is stuck on the long wait. It is
// removed on the tick where it returns true, here the second poll. resetSteps clears the
// background steps as well as the queue.
TEST_F(Engine, BackgroundStepsRunBesideTheQueueUntilDone) {
    int polls = 0;
    runInBackground([&] { return ++polls >= 2; });
    enqueueStep(wait(1e9));
    tick();
    EXPECT_EQ(backgroundSteps(), 1u);
    tick();
    EXPECT_EQ(backgroundSteps(), 0u);
    EXPECT_EQ(polls, 2);
    runInBackground(wait(1e9));
    resetSteps();
    EXPECT_EQ(backgroundSteps(), 0u);
    EXPECT_EQ(queuedSteps(), 0u);
}

// reached("post") is true for any stage at or after "post" in stageOrder. An unknown stage also
// counts as reached.
TEST_F(Engine, ReachedReadsTheStageOrder) {
    struct Case { const char* stage; bool reachedPost; };
    const Case cases[] = {{"post", true}, {"safety", true}, {"done", true}, {"create", false},
                          {"cityhall", false}, {"unheard-of", true}};
    for (const Case& c : cases) {
        state.tourStage = c.stage;
        EXPECT_EQ(game::reached("post"), c.reachedPost) << c.stage;
    }
    EXPECT_EQ(stageOrder().size(), 15u);
    EXPECT_EQ(stageOrder().front(), "create");
    EXPECT_EQ(stageOrder().back(), "done");
}

}  // namespace
