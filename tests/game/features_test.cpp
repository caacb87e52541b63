// The composed features: a citizen who touched every feature signs out, and no feature keeps
// anything of them for the next citizen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "../interface/kit.h"
#include "fake_server.h"
#include "game/arcade/prizes.h"
#include "game/core/feature.h"
#include "game/core/pending.h"
#include "game/core/toasts.h"
#include "game/events/events.h"
#include "game/places/places.h"
#include "game/signin/signin.h"
#include "game/state.h"
#include "game/tour/tour.h"
#include "game/train/train.h"
#include "game/wardrobe/shop.h"
#include "game/town/town.h"

namespace {

using game::state;

void on(const std::string& text) { game::onEvent(json::parse(text)); }

// Every feature that keeps something of a citizen. The sign-out test asks these by name, so a
// feature dropped from the composition, or composed without its forget, fails here instead of
// passing unasked; a newly composed feature with a forget joins the list.
constexpr std::string_view kCitizenKeepers[] = {
    "police", "tour",   "pocket", "homes",  "placed",  "pets",    "jobs",
    "mail",   "events", "business", "train", "trenton", "trade",  "places",
    "library", "friends", "profile", "bank", "held sends", "staff", "wardrobe", "arcade",
};

const game::Feature* composed(std::string_view name) {
    const auto features = game::composition().features;
    const auto it = std::find_if(features.begin(), features.end(),
                                 [&](const game::Feature& f) { return f.name == name; });
    return it == features.end() ? nullptr : &*it;
}

TEST(Features, EveryFeatureThatKeepsACitizenIsComposedWithItsForget) {
    for (std::string_view name : kCitizenKeepers) {
        const game::Feature* f = composed(name);
        EXPECT_NE(f, nullptr) << name << " is missing from the composition";
        if (f) {
            EXPECT_TRUE(f->forget && f->holdsCitizen) << name << " forgets nothing";
        }
    }
    for (const game::Feature& f : game::composition().features) {
        if (!f.forget) continue;
        EXPECT_NE(std::find(std::begin(kCitizenKeepers), std::end(kCitizenKeepers), f.name),
                  std::end(kCitizenKeepers))
            << f.name << " forgets a citizen: add it to the list";
    }
}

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
    on(R"({"t":"welcome","stage":"walk","you":{"id":7,"name":"Ann","coins":5,"staff":true,"admin":true}})");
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
    // Purchases on their way: a pair of clothes and a prize.
    game::hold(game::clothesBuying["cap"], [] { return uint64_t{1}; }, {});
    game::hold(game::arcade::prizeTaking["lamp"], [] { return uint64_t{2}; }, {});
    // The safety quiz's answers are on their way: the grade is awaited.
    game::places::quizAnswers = {0};
    ASSERT_TRUE(game::places::checkQuiz());
    ASSERT_TRUE(state.staff);
    ASSERT_FALSE(state.toasts.empty()) << "the report's staff notice shows";
    int noticeTaps = 0;
    game::setStaffNoticeAction([&] { ++noticeTaps; });

    for (std::string_view name : kCitizenKeepers) {
        const game::Feature* f = composed(name);
        ASSERT_TRUE(f && f->holdsCitizen) << name << " is not composed with its check";
        EXPECT_TRUE(f->holdsCitizen()) << name << " was not touched";
    }

    game::endSession("");
    for (std::string_view name : kCitizenKeepers)
        EXPECT_FALSE(composed(name)->holdsCitizen()) << name << " kept the citizen";
    EXPECT_FALSE(state.staff || state.admin) << "the next citizen is no staff member";
    EXPECT_TRUE(state.toasts.empty()) << "the last citizen's toasts went with them";
    // A grade that still arrives belongs to the last citizen's quiz: it marks none.
    game::places::onQuiz(json::parse(R"({"right":1,"n":1})"));
    EXPECT_EQ(game::places::quizResult.kind, json::KindNull);
    // A staff notice of nobody's: its tap runs no action the last citizen's notice set.
    kit::Kit k;
    state.screenW = 800;
    state.screenH = 600;
    state.toasts.clear();  // the late grade's own toast
    game::toast("A report waits", 2, 1e9);
    state.toasts.back().start = state.now - 1000;  // fully shown
    for (bool down : {true, false}) game::drawToasts(k.frame(400, 116, down));
    EXPECT_EQ(noticeTaps, 0) << "the notice's action went with the citizen";
    state.toasts.clear();
    game::places::forget();
    game::setMapLoader(nullptr);
}

}  // namespace
