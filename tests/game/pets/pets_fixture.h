// A small "pets" document, sprite sheet and "pets." texts, a 10 x 10 map with two pens and a
// yard, and a fresh pets state for the pets tests.
#pragma once

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/core/toasts.h"
#include "game/jobs/jobs.h"
#include "game/pets/pets.h"
#include "game/state.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "world/loader.h"

namespace pets_test {

// Species entries that mix bool and number values for "follows" (true and 1 count as following, 0
// and false do not), include one with neither a "follows" nor a sheet entry, and end with the bare
// number 7, which the look-ups must treat as no species.
inline const char* kPets = R"({"species":[
  {"id":"hamster","follows":true,"price":{"coins":120,"tb":0},"about":"Small"},
  {"id":"turtle","follows":0,"price":{"coins":0,"tb":5},"about":"Slow"},
  {"id":"dog","follows":1,"price":{"coins":300}},
  {"id":"snake","follows":false},
  {"id":"ghost","price":{"coins":1}},
  7
]})";

// Frames of 16 x 16; rows 0 to 3.
inline const char* kSheet = R"({"cell":[16,16],"ax":8,"ay":15,"species":{
  "hamster":{"name":"Hamster","variants":{"gold":{"name":"Gold","row":0},
                                          "white":{"name":"HAMSTER","row":1}}},
  "turtle":{"name":"Turtle","variants":{"green":{"name":"Green","row":2}}},
  "dog":{"name":"Dog","variants":{"brown":{"name":"Brown Pup","row":3}}},
  "snake":{"name":"Snake","variants":{"red":{"name":"Red","row":1}}}
}})";

// Rodod's dog "rex" has one line, "fido" an empty list and "odd" is not an object, so an act by
// the player's id on fido raises the tour flag with no toast.
inline const char* kTexts = R"({"pets":{
  "answers":{"pet":"Aww!","treat":"Yum!"},
  "dogs":{"rex":{"kind":"terrier","lines":["Good boy!"]},"fido":{"kind":"hound","lines":[]},
          "odd":5},
  "donnas":"Rodod's {kind}","owner":"{owner}'s {kind}","forSale":"for sale",
  "acts":{"pet":"Pet","play":"Play","treat":"Treat"},
  "sendHome":"Send home","takeAlong":"Take along",
  "mine":"My pets","have":"{n} of {max}","none":"No pets yet","withYou":"With you",
  "atHome":"At home","rename":"Rename","name":"Name","save":"Save",
  "adopted":{"follows":["{name} is with you"],"home":["{name} went home"]},
  "title":"Pet store","lead":"Pick one","everyday":"Everyday","exotic":"Exotic",
  "follows":"Follows you","homebody":"{name} stays home","breed":"Pick a colour",
  "buy":"Adopt {name}","full":"At most {max} pets","noCoins":"Not enough coins",
  "noTb":"Not enough TamberBucks",
  "menu":{"buy":"Adopt","mine":"Mine","dogs":"Walk dogs","dogsBack":"Bring back","how":"How"},
  "counter":["Hi {name}!","More"],"how":["Pets follow you."]
}})";

// 10 x 10 cells of 8 units; pen 0 at (8..40, 8..40) raised 2, pen 1 elsewhere; a yard.
inline const char* kMap = R"({
  "name": "petstore", "kind": "room",
  "grid": {"cols": 10, "rows": 10, "cell": 8, "walk": [
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."]},
  "pens": [{"pets": [["hamster", "gold"], ["turtle", "green"]], "area": [8, 8, 40, 40], "z": 2},
           {"pets": [["hamster", "missing"]], "area": [40, 8, 70, 30]}],
  "dogs": {"area": [48, 48, 76, 76],
           "dogs": [{"id": "rex", "name": "Rex", "pet": ["dog", "brown"], "chases": true},
                    {"id": "fido", "name": "Fido", "pet": ["dog", "brown"]}]}
})";

struct PetsTest : ::testing::Test {
    // Outgoing town messages land here through game::townSentCapture, which SetUp points at it and
    // TearDown clears.
    std::vector<std::string> sent;

    void SetUp() override {
        data::store("pets", kPets);
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        game::state.toasts.clear();
        game::state.panel = game::panelNone;
        game::state.panelClose = nullptr;
        // A fresh sheet each time, since a test may reset it to mimic the sheet not having loaded.
        game::state.petsSheet = std::make_shared<world::SheetFile>();
        game::state.petsSheet->doc = json::parse(kSheet);
        auto map = std::make_shared<world::Map>();
        map->parse(json::parse(kMap));
        map->name = "petstore";
        // Replaces any map a test installed with its own helper, so each test starts in the pet
        // store.
        game::state.map = map;
        // Id 7 matches the "by" of the player's own acts and the figure addMe creates.
        game::state.myId = 7;
        game::state.name = "Bo";
        // The base time for act windows; a bubble set now lasts until 11800.
        game::state.now = 10000;
        game::state.people.clear();
        // Clears the list as well, so the limit is back to 6 and haveAny is false.
        game::pets::forget();
        game::pets::lastFrameMs = 0;
        game::jobs::forget();
        // A bare false sets the dogs as not out.
        game::jobs::onDogsOut(json::parse("false"));
    }
    void TearDown() override {
        // Closed while the capture still points at sent, so anything it sends stays captured.
        game::closeSheet();
        game::townSentCapture = nullptr;
        game::pets::forget();
        game::state.petsSheet.reset();
        game::state.map.reset();
        game::state.people.clear();
        game::state.myId = 0;
        game::state.coins = 0;
        game::state.tb = 0;
        data::gameDoc = json::Value();
        // An empty pets document, so no species from these tests carries over.
        data::store("pets", "{}");
    }
    // The player's own figure at a cell, with an optional pet record.
    world::Person& addMe(const char* pet = nullptr) {
        // Built locally, then copied into people[7]; the returned reference is to that stored copy
        // and holds until people is cleared.
        world::Person me;
        me.id = 7;
        me.name = "Bo";
        me.map = game::state.map.get();
        me.cell = {2, 2};
        if (pet) me.pet = json::parse(pet);
        return game::state.people[7] = me;
    }
    // An empty string when there is no toast, which is what the cases that show no line expect.
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
};

}  // namespace pets_test
