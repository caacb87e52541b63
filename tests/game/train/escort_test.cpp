// The boarding escort: its guests, the timed steps, the speech bubbles and who it blocks.
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/state.h"
#include "game/town/town.h"
#include "game/train/train.h"
#include "network/net.h"
#include "render/fixture.h"
#include "world/person.h"

namespace {

using namespace game::train;
using game::state;

std::string station(bool door) {
    return std::string(R"({"name":"depot","grid":{"cols":12,"rows":12,"cell":8,"walk":[)") +
           R"("............","............","............","............","............","............",)" +
           R"("............","............","............","............","............","............"]},)" +
           R"("rail":{"station":"tamber","facing":"+v","stop":40,"u":4,"escort":{"haith":[9,9]}})" +
           (door ? R"(,"doors":[{"id":"train","cells":[[1,1],[1,2]]}])" : "") + "}";
}

struct EscortTest : ::testing::Test {
    double t0 = 0;
    void SetUp() override {
        data::store("train", R"({"home":"tamber"})");
        data::gameDoc = json::parse(R"({"train":{"escort":[["johnny","Tickets, please"],
            ["haith","This way"],["johnny","Mind the gap"]]}})");
        // Townsfolk and the tour's guide an earlier test of the same process left behind.
        state.npcs.clear();
        state.guide.reset();
        useMap(true);
        t0 = net::serverNow();
    }
    void TearDown() override {
        endEscort();
        state.people.clear();
        state.extras.clear();
        state.map.reset();
        state.renderer.setMap(nullptr);
        data::gameDoc = json::Value();
    }
    void useMap(bool door) {
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(station(door)));
        map->name = "depot";
        state.map = map;
        state.people.clear();
        state.myId = 7;
        for (int32_t id : {7, 8}) {
            world::Person p;
            p.id = id;
            p.map = map.get();
            p.setCell({5 + id - 7, 5});
            state.people[id] = p;
        }
    }
    void escortFor(int32_t id, double ms) {
        onEscort(json::parse("{\"id\":" + std::to_string(id) + ",\"t0\":" + std::to_string(t0) +
                             ",\"ms\":" + std::to_string(ms) + "}"));
    }
    std::vector<double> stepFractions(double ms) {
        std::vector<double> out;
        for (const EscortStep& s : escort().steps) out.push_back((s.at - t0) / ms);
        return out;
    }
    world::Person* guest(int32_t id) {
        for (world::Person& p : state.extras)
            if (p.id == id) return &p;
        return nullptr;
    }
};

TEST_F(EscortTest, StepsComeAtTheirShareOfTheScene) {
    escortFor(7, 10000);
    const std::vector<double> got = stepFractions(10000);
    const std::vector<double> want = {0.18, 0.38, 0.58, 0.76, 1.04};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
    ASSERT_NE(guest(kJohnnyId), nullptr);
    ASSERT_NE(guest(kHaithId), nullptr);
    EXPECT_EQ(guest(kJohnnyId)->npcId, "johnny");
    EXPECT_EQ(guest(kHaithId)->npcId, "haith");

    // The first line: a bubble capped at 2600 ms (0.3 ms would be 3000) and 1400 ms of talking.
    state.now = 500;
    runSteps(t0 + 1800);
    EXPECT_EQ(guest(kJohnnyId)->speech, "Tickets, please");
    EXPECT_DOUBLE_EQ(guest(kJohnnyId)->speechUntil, 500 + 2600);
    EXPECT_DOUBLE_EQ(guest(kJohnnyId)->talkUntil, 500 + 1400);
    EXPECT_EQ(guest(kHaithId)->speech, "");
    EXPECT_EQ(escort().steps.size(), 4u);

    // The walk to the door at 76 %: the citizen walks locally toward the door's first cell.
    runSteps(t0 + 7700);
    EXPECT_FALSE(state.people[7].path.empty());
    EXPECT_EQ(state.people[7].path.back(), (world::Cell{1, 1}));
    EXPECT_TRUE(escortingMe(t0 + 9000));

    // The end at 104 % takes both guests away and lifts the block.
    runSteps(t0 + 10400);
    EXPECT_FALSE(escort().active);
    EXPECT_EQ(guest(kJohnnyId), nullptr);
    EXPECT_EQ(guest(kHaithId), nullptr);
    EXPECT_FALSE(escortingMe(t0 + 9000));
}

TEST_F(EscortTest, BlocksOnlyTheEscortedCitizenUntilTheEnd) {
    escortFor(8, 10000);
    EXPECT_FALSE(escortingMe(t0 + 100));  // another citizen's escort
    escortFor(7, 10000);
    EXPECT_TRUE(escortingMe(t0 + 100));
    EXPECT_TRUE(escortingMe(t0 + 10399));
    EXPECT_FALSE(escortingMe(t0 + 10400));
    // The second escort replaced the first: one pair of guests.
    EXPECT_EQ(state.extras.size(), 2u);
}

TEST_F(EscortTest, NoDoorNoWalkAndNothingForStrangersOrRailLessMaps) {
    useMap(false);
    escortFor(7, 10000);
    const std::vector<double> got = stepFractions(10000);
    ASSERT_EQ(got.size(), 4u);  // three lines and the end
    EXPECT_NEAR(got.back(), 1.04, 1e-6);
    EXPECT_EQ(guest(kJohnnyId)->cellAt(t0), (world::Cell{5, 5}));  // on the citizen's cell

    // A citizen not on the map changes nothing; the running scene goes on.
    escortFor(99, 5000);
    EXPECT_EQ(escort().id, 7);
    EXPECT_EQ(escort().ms, 10000);

    state.map->doc = json::parse(R"({"name":"depot"})");
    escortFor(8, 5000);
    EXPECT_EQ(escort().id, 7);
}

TEST_F(EscortTest, EnteringAPlaceClearsTheScene) {
    escortFor(7, 10000);
    enter(state.map.get(), json::parse(R"({"t":"map"})"));
    EXPECT_FALSE(escort().active);
    EXPECT_TRUE(escort().steps.empty());
    EXPECT_FALSE(escortingMe(t0));
}

// The frame in which the end step falls due: a scene gathered and drawn before the frame's tick
// changes nothing in the world it points at; the tick ends the scene before the frame's own
// scene is gathered, which then holds no guest.
TEST_F(EscortTest, DrawingNeverEndsTheSceneItDraws) {
    rendertest::Gui gui;
    rendertest::FakeGpu gpu;
    state.renderer.resize(800, 600, 1);
    state.renderer.setMap(state.map.get());
    t0 = net::serverNow() - 20000;  // every step is due
    for (int32_t id : {8, 7}) {     // a citizen seen from the platform, then the player
        escortFor(id, 10000);
        render::Scene before = game::scene(false);
        state.renderer.draw(gui.frame(), before, 1.0f / 60);
        EXPECT_TRUE(escort().active) << id;
        EXPECT_EQ(state.extras.size(), 2u) << id;

        game::runTimedSteps(net::serverNow(), state.now);
        EXPECT_FALSE(escort().active) << id;
        render::Scene after = game::scene(false);
        state.renderer.draw(gui.frame(), after, 1.0f / 60);
        for (const world::Person* p : after.people) EXPECT_TRUE(p->id > 0) << id;
    }
}

}  // namespace
