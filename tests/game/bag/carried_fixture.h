// Small shared documents for the bag, trade and pocket tests: shop goods (three that play on
// the pocket device), a catch, two materials and three pieces of furniture, a wardrobe with two
// bags, an "items" and a "work" sprite description, the texts, the player's figure and an
// inventory. Sent messages are captured.
#pragma once

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/core/toasts.h"
#include "game/homes/decor.h"
#include "game/homes/homes.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "world/loader.h"
#include "world/person.h"

namespace carried_test {

// Goods used by the name and icon tests: three have a text "plays", "odd" has a numeric one,
// "nameless" has no name, and one good has an empty id with a name.
inline const char* kBusiness = R"({"kinds":[{"id":"music","goods":[
  {"id":"radio1","name":"Pocket Radio","price":30,"plays":"radio"},
  {"id":"vid","name":"Vid Player","plays":"video"},
  {"id":"tape","name":"Tape Deck","plays":"tapes"},
  {"id":"odd","name":"Odd","plays":5},
  {"id":"mug","name":"Mug","price":4},
  {"id":"nameless","price":2},
  {"id":"","name":"Blank"}]}]})";

// The second fish has a numeric id, so it cannot match a text id.
inline const char* kFishing = R"({"fish":[{"id":"trout","name":"Trout"},{"id":5,"name":"Five"}]})";

// Wood and paint are named and priced, nails have no name; the stool takes a wood finish and the
// chair is priced in two currencies.
inline const char* kHome = R"({
  "materials":[{"id":"wood","name":"Wood","price":4},{"id":"paint","name":"Paint","price":10},
               {"id":"nails"}],
  "finishes":{"wood":[{"id":"red","name":"Red","paint":2},{"id":"bare","name":"Bare"}]},
  "furniture":[{"id":"chair","name":"Chair","price":{"coins":50,"tb":1},"recipe":{"wood":2}},
               {"id":"stool","name":"Stool","finish":"wood","recipe":{"wood":1,"paint":1}},
               {"id":"crate","name":"Crate","price":7}]})";

// Only pack and tote are in the "bag" slot; the scarf has slots but sits in "extra", the tops
// differ in having no price, a zero price or an "only" limit.
inline const char* kLooks = R"({"items":[
  {"id":"pack","slot":"bag","name":"Pack","slots":8,"price":{"coins":25}},
  {"id":"tote","slot":"bag","name":"Tote","slots":2,"price":{"coins":15}},
  {"id":"scarf","slot":"extra","name":"Scarf","slots":9,"price":{"coins":0,"tb":3}},
  {"id":"tee","slot":"top","name":"Tee","price":{"coins":40}},
  {"id":"free","slot":"top","name":"Free"},
  {"id":"zero","slot":"top","name":"Zero","price":{"coins":0}},
  {"id":"prize","slot":"top","name":"Prize","only":"arcade","price":{"coins":9}}]})";

// Under "bag.things", "n" maps to a number rather than a text.
inline const char* kTexts = R"({
  "bag":{"title":"Your bag","slots":"{used} of {slots} slots","things":{"shell":"Sea Shell","n":5}},
  "trade":{"button":"Trade?","asks":"{name} wants to trade","yes":"Yes","no":"No",
           "done":"Traded with {name}","title":"Trade with {name}","fair":"Ready","cancel":"Cancel",
           "tabs":{"bag":"Bag","furniture":"Furniture","clothes":"Clothes","pets":"Pets","money":"Money"}},
  "pocket":{"stop":"Stop","play":"Play","noStation":"No station","discs":["Jazz"],"tapes":["Rock"]},
  "home":{"music":{"nothing":"Nothing found","genres":["Jazz","Hip Hop"]}}
})";

struct Carried : ::testing::Test {
    // Messages the town would send are captured here through `townSentCapture`.
    std::vector<std::string> sent;

    void SetUp() override {
        data::store("business", kBusiness);
        data::store("fishing", kFishing);
        // The home catalogue must parse, or SetUp stops the test.
        ASSERT_TRUE(game::decor::setCatalogue(kHome));
        data::loadLooks(kLooks, kTexts);
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        game::state.toasts.clear();
        game::state.panel = game::panelNone;
        game::state.panelClose = nullptr;
        game::state.now = 10000;
        game::state.myId = 7;
        game::state.coins = 500;
        game::state.owned.clear();
        game::state.look = data::Look{};
        game::state.people.clear();
        // A 4 by 4 walkable map is kept in the state so that the raw `map` pointer stored in the
        // player's figure, id 7, stays valid.
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(R"({"name":"plaza","kind":"town","grid":{"cols":4,"rows":4,"cell":8,
            "walk":["....","....","....","...."]}})"));
        game::state.map = map;
        world::Person me;
        me.id = 7;
        me.map = map.get();
        game::state.people[7] = me;
        // The starting inventory holds 5 wood, 1 paint, a red stool and a crate.
        game::homes::onInventory(json::parse(R"({"t":"inventory","materials":{"wood":5,"paint":1},
            "pieces":[{"id":11,"item":"stool","finish":"red"},{"id":12,"item":"crate"}]})"));
    }
    // The capture pointer is cleared because it points at this fixture's `sent`, which is
    // destroyed after the test. The documents are set back to null.
    void TearDown() override {
        game::closeSheet();
        game::townSentCapture = nullptr;
        game::homes::onInventory(json::Value());
        game::state.itemsSheet.reset();
        game::state.workSheet.reset();
        game::state.people.clear();
        game::state.map.reset();
        game::state.myId = 0;
        game::state.coins = 0;
        data::loadLooks(R"({"items":[]})", "null");
        data::gameDoc = json::Value();
        data::store("business", "null");
        data::store("fishing", "null");
        game::decor::setCatalogue("null");
    }
    // `operator[]` inserts a default person when id 7 is missing, as after `people.clear()`.
    world::Person& me() { return game::state.people[7]; }
    // An empty string stands for no toast.
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
};

}  // namespace carried_test
