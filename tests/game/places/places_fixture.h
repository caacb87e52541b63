// A small "places" document (the diner, the bookshop, the church, the fire station with a pool of
// ten questions, and a florist with spots of both forms), keeper greetings, and a fresh places
// state for the places tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/catalogue.h"
#include "data/registry.h"
#include "game/core/toasts.h"
#include "game/places/places.h"
#include "game/state.h"
#include "game/talk/talk.h"
#include "game/town/walk.h"
#include "interface/panels.h"
#include "world/map.h"
#include "world/person.h"

namespace places_test {

// Every place shares the "text" templates, filled by name: "{coins} coins" turns 4 into "4 coins".
// Only the first two of the fire station's ten questions carry options, and only the first names
// its right one. The florist has goods but no jukebox, yet one of its spots opens a jukebox.
inline const char* kPlaces = R"({
  "text": {"coins": "{coins} coins", "here": "Here", "go": "To go", "jukebox": "Jukebox",
           "jukeboxLead": "Pick a song", "goods": "Goods", "pieces": "Furniture",
           "pieceLead": "Pick a finish", "candle": "Light a candle", "candleLead": "{lit} lit",
           "bookSign": "Sign", "bookLead": "Pick a line", "bookRead": "Signed",
           "bookEmpty": "Nobody yet", "quizStart": "Start", "quizCheck": "Check",
           "quizAnswerAll": "Answer all", "safetyTips": "Tips",
           "quizPassed": "Passed: {coins}", "quizPassedAgain": "Passed again: {coins}",
           "quizMissed": "{right} of {n}"},
  "places": {
    "ogdiner": {"keeper": "mae", "lead": "Eat!",
      "food": [{"id": "pancakes", "name": "Pancakes", "coins": 5},
               {"id": "coffee", "name": "Coffee", "coins": 1, "go": 3, "good": "coffee"},
               {"id": "toast", "name": "Toast"}],
      "jukebox": {"coins": 2, "songs": ["Blue", "Green"]},
      "text": {"special": "{item} today: {coins}", "specialTag": "Special"},
      "spots": {"menu": {"say": "Look up", "open": "food"}, "box": {"open": "jukebox"},
                "board": {"open": "special"}}},
    "bookshop": {"keeper": "theo", "goods": ["book", "nope"], "pieces": ["stool", "lamp", "free"],
                 "browse": [["Atlas", "Maps"]]},
    "church": {"keeper": "grace", "candles": {"coins": 3, "max": 5},
               "lines": ["Peace", "Hope"], "spots": {"book": {"open": "book"}}},
    "firestation": {"keeper": "hayes", "safety": {"coins": 10, "quiz": [
      {"q": "Q0", "a": ["a", "b", "c"], "right": 1}, {"q": "Q1", "a": ["a", "b"]},
      {"q": "Q2"}, {"q": "Q3"}, {"q": "Q4"}, {"q": "Q5"}, {"q": "Q6"}, {"q": "Q7"},
      {"q": "Q8"}, {"q": "Q9"}]}},
    "florist": {"keeper": "iris", "goods": ["rose"],
                "spots": {"sign": {"say": "Fresh flowers"}, "odd": {"open": "jukebox"}}}
  }
})";

// Greetings by keeper id; "{name}" is filled from state.name, so with "Bo" mae's line reads "Hi
// Bo!". Some keepers named in kPlaces have no entry here, and lou has one without being any
// place's keeper.
inline const char* kTexts = R"({"people": {
  "mae": {"hello": ["Hi {name}!"]}, "lou": {"hello": ["Stay safe"]},
  "hayes": {"hello": ["Safety first"]}, "grace": {"hello": ["Welcome"]}}})";

// SetUp leaves each test standing in the diner with 100 coins, 0 TamberBucks and no panel, toast
// or talk left from an earlier test.
struct PlacesTest : ::testing::Test {
    // Messages the game would send, captured as JSON strings through townSentCapture. The tests
    // compare them text for text, so key order matters.
    std::vector<std::string> sent;
    // A single Map object is reused: enter only renames it, and the persons that keeper builds
    // point at it.
    std::shared_ptr<world::Map> map = std::make_shared<world::Map>();

    void SetUp() override {
        // The places document is stored before forget and enter, since enter looks the place up by
        // the map's name.
        data::store("places", kPlaces);
        data::gameDoc = json::parse(kTexts);
        game::townSentCapture = &sent;
        game::state.toasts.clear();
        game::state.panel = game::panelNone;
        game::state.panelClose = nullptr;
        game::state.name = "Bo";
        // Enough coins that every price in kPlaces can be paid unless a test lowers them.
        game::state.coins = 100;
        game::state.tb = 0;
        game::resetTalk();
        // Clears whatever a previous test left behind before the first enter.
        game::places::forget();
        enter("ogdiner");
    }
    // Puts back an empty places document and an empty game document, so the texts and prices from
    // this fixture do not carry into other suites.
    void TearDown() override {
        game::closeSheet();
        game::resetTalk();
        game::townSentCapture = nullptr;
        game::places::forget();
        game::state.map.reset();
        game::state.npcs.clear();
        game::state.coins = 0;
        game::state.tb = 0;
        data::gameDoc = json::Value();
        data::store("places", "{}");
    }
    // The name must be set before places::enter, which takes the map pointer and finds the place
    // record by that name. A name with no record, such as "central", leaves the game at no place.
    void enter(const char* name) {
        map->name = name;
        game::state.map = map;
        game::places::enter(map.get());
    }
    // Appends a keeper NPC with id -50 to state.npcs and returns a reference to that entry. Tests
    // clear npcs before each call, so the returned person is the only one.
    world::Person& keeper(const char* id) {
        world::Person p;
        p.id = -50;
        p.npc = true;
        p.npcId = id;
        p.name = id;
        p.map = map.get();
        game::state.npcs.push_back(p);
        return game::state.npcs.back();
    }
    // Text of the newest toast, "" when none has been shown.
    std::string lastToast() const {
        return game::state.toasts.empty() ? "" : game::state.toasts.back().text;
    }
};

}  // namespace places_test
