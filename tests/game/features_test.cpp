// The composed features: a citizen who touched every feature signs out, and no feature keeps
// anything of them for the next citizen.
#include <gtest/gtest.h>

#include "fake_server.h"
#include "game/core/feature.h"
#include "game/events/events.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/tour/tour.h"
#include "game/train/train.h"
#include "game/town/town.h"

namespace {

using game::state;

void on(const std::string& text) { game::onEvent(json::parse(text)); }

TEST(Features, EveryForgetHasItsCheckAndTheTableItsRows) {
    const game::Composition& c = game::composition();
    for (const game::Feature& f : c.features)
        EXPECT_EQ(f.forget != nullptr, f.holdsCitizen != nullptr)
            << f.name << ": a feature that forgets says whether it still holds the citizen";
    for (const game::MessageRow& row : c.messages) EXPECT_NE(row.apply, nullptr) << row.type;
}

TEST(Features, SignOutLeavesNoFeatureHoldingTheCitizen) {
    FakeServer server;
    resetShell();
    state.now = 5000;  // the frame clock, which notices are timed by
    std::vector<world::MapDone> loads;
    game::setMapLoader([&](const std::string&, world::MapDone done) { loads.push_back(done); });
    state.clientStage = game::stageConnect;
    on(R"({"t":"welcome","stage":"walk","you":{"id":7,"name":"Ann","coins":5}})");
    on(R"({"t":"map","map":"central","you":{"cell":[2,3]},"players":[{"id":8,"cell":[4,4]}]})");
    ASSERT_EQ(loads.size(), 1u);
    auto map = std::make_shared<world::Map>();
    map->name = "central";
    map->kind = "town";
    map->cols = map->rows = 20;
    map->walk = {20, 20, std::vector<uint8_t>(400, 1)};
    loads[0](map);
    ASSERT_EQ(state.clientStage, game::stageTown);

    // One message (or call) a feature: each leaves something of this citizen behind.
    for (const char* m : {
             R"({"t":"pets","pets":[{"id":1}],"max":3})",
             R"({"t":"jobBoard","jobs":[]})",
             R"({"t":"business","b":{"id":1}})",
             R"({"t":"bank","coins":4,"tb":1})",
             R"({"t":"placeBook","lines":[]})",
             R"({"t":"library","books":[]})",
             R"({"t":"journal","found":["lamp"],"total":3})",
             R"({"t":"card","id":8})",
             R"({"t":"friends","friends":[],"incoming":[],"outgoing":[]})",
             R"({"t":"reports","open":1,"about":{"kind":"report","id":2}})",
             R"({"t":"jail","until":9e15,"why":{"rule":1,"name":"Bo"}})",
             R"({"t":"mail","letters":[{"id":3,"kind":"card","from":"Bo"}]})",
             R"({"t":"inventory","materials":{}})",
             R"({"t":"pocket","device":"radio","music":null})",
             R"({"t":"trade","id":5,"with":{"id":8,"name":"Bo"}})",
         })
        on(m);
    game::events::petStates().trails[&state.people.at(8)];
    game::tutorial::enqueueStep([] { return false; });
    world::Person johnny;
    johnny.id = -100;
    johnny.npc = true;
    johnny.npcId = "johnny";
    state.npcs.push_back(johnny);
    game::train::window();  // Johnny greets the citizen at the ticket window

    const auto features = game::composition().features;
    for (const game::Feature& f : features) {
        if (f.holdsCitizen) {
            EXPECT_TRUE(f.holdsCitizen()) << f.name << " was not touched";
        }
    }

    game::endSession("");
    for (const game::Feature& f : features) {
        if (f.holdsCitizen) {
            EXPECT_FALSE(f.holdsCitizen()) << f.name << " kept the citizen";
        }
    }
    game::setMapLoader(nullptr);
}

}  // namespace
